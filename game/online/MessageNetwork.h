#pragma once
// The room browser: the player's online name and a room name, the list of the lobby's rooms (at most
// ten, refreshed every 3 seconds), create by name, join at random, join a listed room. Names pass the
// name check first: trimmed, not empty, and made only of the save store's alphabet without ";" (so a
// saved name always loads back); a refused name flashes its input's placeholder red for a second.
// Main thread only.
#include <string>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

/// The room browser component.
class MessageNetwork : public zv::ComponentT<MessageNetwork> {
  public:
    /// Rooms listed at most.
    static constexpr int kMaxRooms = 10;
    zv::Ref<zv::GameObject> contentFullA;                  ///< the room list panel
    zv::Ref<zv::GameObject> loadingTextA;                  ///< "loading" text shown until connected
    zv::Ref<zv::GameObject> inputNamePlay, inputNameRoom;  ///< text inputs
    zv::Ref<zv::GameObject> contentListRoom;  ///< parent of the room rows (child "Item" is the template)
    zv::Ref<zv::GameObject> quickMessageBox, textContentMessage;  ///< transient message strip
    zv::Ref<zv::GameObject> networkManager;                       ///< the object with NetworkMagnager
    glm::vec4 originColorPlay{1.0f}, originColorRoom{1.0f};       ///< the inputs' placeholder colours
    glm::vec4 flashColor{1.0f, 0.2f, 0.2f, 1.0f};                 ///< placeholder colour of a refused name

    void VisitRefs(zv::RefVisitor& v) override {
        v(contentFullA)(loadingTextA)(
            inputNamePlay)(inputNameRoom)(contentListRoom)(quickMessageBox)(textContentMessage)(networkManager);
    }
    /// Runs each time the browser is shown: CallStart.
    void OnEnable() override;
    /// Opening: fill the inputs, show "loading", refresh now and every 3 seconds.
    void CallStart();
    /// Timer step: the room list.
    void UpdateRooms();
    /// Creates a room named as typed (names checked first).
    void ButtonCreateRoom();
    /// Joins any open room (player name checked first).
    void ButtonJoinRandom();
    /// Joins a listed room (player name checked first).
    void ButtonJoinSelect(const std::string& nameRoom);
    /// Closes the browser (the room, if any, is kept).
    void ButtonCloseBox();
    /// Shows a message for seconds.
    void ShowQuickMessage(const std::string& text, float seconds);
    /// Hides the message.
    void HideQuickMessage();
    /// True when text is a name the save store keeps: not empty, only alphabet characters, no ";".
    static bool NameIsSavable(const std::string& trimmed);
    /// Text without leading and trailing white space.
    static std::string Trim(const std::string& text);

  private:
    bool CheckAndSavePlay();
    bool CheckAndSaveRoom();
    bool CheckName(zv::GameObject* input, const glm::vec4& origin, const char* restoreName, std::string& out);
    void ReturnColorPlay();
    void ReturnColorRoom();
};
