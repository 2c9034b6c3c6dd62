/*
 * Supplies the pictures of the player's own run that the live view sends. Install creates a
 * switched-off camera object, hands it to the room manager if one is in the scene, and sets the
 * static capture source on SendViewEnemyNew. Each call of that source then picks between two
 * paths. With a capture hook and both cameras present, it copies the main camera's lens and pose
 * to the race camera and renders. Otherwise Synthetic paints a picture from the hero's position
 * alone.
 */
#include "online/RaceCapture.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/Modules.h"
#include "device.h"
#include "engine/core/Engine.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/CameraCaptureHook.h"
#include "engine/util/Log.h"
#include "online/NetworkMagnager.h"
#include "online/SendViewEnemyNew.h"

// Paints row by row from the top, with the sky in the upper third and the road below, then draws
// the hero over both. The buffer is resized here, so the caller may pass an empty picture. Pixels
// are four bytes, RGBA, without row padding.
void RaceCapture::Synthetic(int width, int height, float heroX, float runZ, zv::Picture& out) {
    out.width = width;
    out.height = height;
    out.rgba.resize(static_cast<size_t>(width) * height * 4);
    const int horizon = height / 3;
    // Lanes are 2.5 world units apart, so heroX 2.5 gives lane 1. The clamp at 1.5 keeps a hero
    // beyond the outer lanes inside the picture.
    const float lane = std::clamp(heroX / 2.5f, -1.5f, 1.5f);  // -1, 0, 1 for the three lanes
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &out.rgba[(static_cast<size_t>(y) * width + x) * 4];
            uint8_t r, g, b;
            if (y < horizon) {  // sky
                r = static_cast<uint8_t>(90 + y * 2);
                g = static_cast<uint8_t>(150 + y);
                b = 230;
            } else {
                // The road narrows towards the horizon; stripes run towards the viewer as the hero runs.
                const float depth = static_cast<float>(y - horizon) / static_cast<float>(height - horizon);
                // Half the road's width in pixels: 15 % of the half picture at the horizon,
                // growing to almost all of it at the bottom row. In a picture 60 wide that is 4.5
                // pixels at depth 0.
                const float half = (0.15f + 0.85f * depth) * width * 0.5f;
                // Position across the road, with -1 and 1 at its edges whatever the depth. The
                // floor of 1 pixel avoids dividing by almost nothing in very narrow pictures.
                const float dx = (x - width * 0.5f) / std::max(half, 1.0f);
                const bool road = std::fabs(dx) < 1.0f;
                // The 1 / depth term packs the stripes closer near the horizon, and the added 0.05
                // keeps it finite at depth 0. The pattern repeats every 4 units of runZ, because
                // half of runZ is taken modulo 2.
                const bool stripe = std::fmod(runZ * 0.5f + 8.0f / (depth + 0.05f), 2.0f) < 1.0f;
                if (road) {
                    const uint8_t v = stripe ? 120 : 95;
                    r = g = v;
                    b = static_cast<uint8_t>(v + 10);
                    // Lines at a third of the half width on either side split the road into three
                    // equal lanes.
                    if (std::fabs(std::fabs(dx) - 1.0f / 3.0f) < 0.04f) r = g = b = 230;  // lane lines
                } else {
                    r = 60;
                    g = static_cast<uint8_t>(stripe ? 150 : 130);
                    b = 70;
                }
            }
            p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
        }
    // The hero: an orange block in its lane near the bottom.
    const int cx = static_cast<int>(width * 0.5f + lane * width * 0.28f);
    // In a 60 x 80 picture the block covers rows 60 to 75, and in lane 1 its centre is column 46,
    // so it fills columns 41 to 50.
    const int top = height - height / 4, bottom = height - 4;
    for (int y = top; y < bottom; ++y)
        for (int x = std::max(0, cx - width / 12); x < std::min(width, cx + width / 12); ++x) {
            uint8_t* p = &out.rgba[(static_cast<size_t>(y) * width + x) * 4];
            p[0] = 255, p[1] = 140, p[2] = 30;
        }
}

void RaceCapture::Install(zv::Engine& engine) {
    // The race camera: off for the frames on screen, switched on by its capture alone.
    zv::GameObject* camObject = engine.CreateObject("CameraRender");
    camObject->AddComponent<zv::Camera>()->SetEnabled(false);
    camObject->SetActive(false);
    if (zv::GameObject* mo = engine.Find("NetworkManager"))
        if (auto* m = mo->GetComponent<NetworkMagnager>()) m->cameraRender = camObject;
    zv::Engine* e = &engine;
    zv::Ref<zv::GameObject> camRef = camObject;
    // The source outlives this call, so it holds a Ref to the race camera and looks the hero and
    // main camera up on each capture. Without a hero the position falls back to the origin.
    SendViewEnemyNew::captureSource = [e, camRef](int width, int height, zv::Picture& out) {
        zv::GameObject* h = Modules.mainCharacter.Get();
        const glm::vec3 p = h ? h->transform.Position() : glm::vec3(0.0f);
        zv::GameObject* race = camRef.Get();
        zv::GameObject* main = e->Find("Main Camera");
        static int said = -1;
        // 0 = no capture hook, 1 = hook but a camera object is missing, 2 = real capture. The log
        // line appears only when the mode changes, not on each frame.
        const int mode = !zv::CameraCaptureHook::capture ? 0 : (!race || !main) ? 1 : 2;
        if (mode != said) {
            said = mode;
            ZV_LOG("online", "live view filmed %s",
                   mode == 2   ? "by the race camera"
                   : mode == 1 ? "synthetically: no camera to film with"
                               : "synthetically: no window");
        }
        if (mode != 2) {  // no window, no GL: the synthetic picture
            Synthetic(width, height, p.x, p.z, out);
            return true;
        }
        // Films from where the player's camera is, with its lens.
        auto* cam = race->GetComponent<zv::Camera>();
        // Copied on every capture, so changes to the main camera during the run carry over. If the
        // main object has no Camera component, the race camera keeps its last settings and only
        // the pose below is updated.
        if (const auto* mainCam = main->GetComponent<zv::Camera>()) {
            cam->fieldOfView = mainCam->fieldOfView;
            cam->nearClip = mainCam->nearClip;
            cam->farClip = mainCam->farClip;
            cam->clear = mainCam->clear;
            cam->clearColor = mainCam->clearColor;
            cam->cullingMask = mainCam->cullingMask;
            cam->bendWorld = mainCam->bendWorld;
            cam->useFog = mainCam->useFog;
        }
        race->transform.SetPosition(main->transform.Position());
        race->transform.SetRotation(main->transform.Rotation());
        // On failure the width and height of out are left as they were, and false tells the caller
        // there is no new frame.
        if (!zv::CameraCaptureHook::capture(*e, *cam, width, height, out.rgba)) return false;
        out.width = width;
        out.height = height;
        return true;
    };
}
