/* Connects to an ENet service and waits for it to accept: enet_probe HOST PORT [SECONDS].
   Exits 0 once the handshake completed, 1 when it did not in time. */
#include <enet/enet.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: enet_probe HOST PORT [SECONDS]\n");
        return 2;
    }
    int seconds = argc > 3 ? atoi(argv[3]) : 5;
    if (enet_initialize() != 0) return 1;
    ENetHost* client = enet_host_create(NULL, 1, 2, 0, 0);
    ENetAddress address;
    if (!client || enet_address_set_host(&address, argv[1]) != 0) return 1;
    address.port = (enet_uint16)atoi(argv[2]);
    ENetPeer* peer = enet_host_connect(client, &address, 2, 0);
    int connected = 0;
    ENetEvent event = {0};
    for (int waited = 0; peer && !connected && waited < seconds * 10; ++waited)
        if (enet_host_service(client, &event, 100) > 0 && event.type == ENET_EVENT_TYPE_CONNECT) connected = 1;
    if (connected) {
        enet_peer_disconnect(peer, 0);
        for (int i = 0; i < 10; ++i)
            if (enet_host_service(client, &event, 50) > 0 && event.type == ENET_EVENT_TYPE_DISCONNECT) break;
    }
    enet_host_destroy(client);
    enet_deinitialize();
    printf(connected ? "enet_probe: connected\n" : "enet_probe: no answer\n");
    return connected ? 0 : 1;
}
