#pragma once
// The dialogs our social network shows through the game (the hooks of zv::SocialDialogs): the login
// dialog (a name from the save alphabet and a picture: a generated avatar or a PNG file, scaled to
// 128 × 128), the invite dialog (the player's code and link, and a field for a friend's code) and the
// share panel (title, description, link and picture; copy the link or send it by mail). They sit on a
// canvas of their own above every page. Main thread only.
#include <string>

#include "device.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Routine.h"
#include "social.h"

namespace zv {
class Engine;
}

/// The login dialog's controller.
class SocialLoginDialog : public zv::ComponentT<SocialLoginDialog> {
  public:
    zv::Ref<zv::GameObject> inputName, inputPath, preview, message, title, buttonOk;  ///< parts
    zv::Ref<zv::GameObject> avatarButtons[6];  ///< the generated avatars to pick from
    int chosen = 0;                            ///< the generated avatar picked
    zv::Picture filePicture;                   ///< the PNG file's picture (width 0 = none)
    bool waiting = false;                      ///< the account is being made

    void VisitRefs(zv::RefVisitor& v) override;
    /// Opens the dialog for a login.
    void Show(zv::SocialLoginPrompt prompt);
    /// Picks generated avatar index (the file picture is dropped).
    void ChooseAvatar(int index);
    /// Reads the PNG file named in the path field; false (and a message) when it cannot.
    bool LoadFile();
    /// OK: checks the name and makes the account.
    void ButtonOkClick();
    /// Close: the login is cancelled.
    void ButtonCloseClick();
    /// The picture that would be sent, 128 × 128.
    zv::Picture Chosen() const;
    /// True for a name the account can have: 1 to 24 characters of the save alphabet, no ";".
    static bool NameFits(const std::string& name);

  private:
    void ShowMessage(const std::string& text);
    void UpdatePreview();
    zv::SocialLoginPrompt prompt_;
};

/// The invite dialog's controller.
class SocialInviteDialog : public zv::ComponentT<SocialInviteDialog> {
  public:
    zv::Ref<zv::GameObject> textCode, textLink, textNote, inputCode, message;  ///< parts

    void VisitRefs(zv::RefVisitor& v) override;
    /// Opens the dialog for an app request.
    void Show(zv::SocialInvitePrompt prompt);
    /// Adds the friend whose code was typed.
    void ButtonAddFriendClick();
    /// Closes the dialog; the request ends.
    void ButtonCloseClick();

  private:
    zv::SocialInvitePrompt prompt_;
};

/// The share panel's controller.
class SocialSharePanel : public zv::ComponentT<SocialSharePanel> {
  public:
    zv::Ref<zv::GameObject> textTitle, textDescription, textLink, picture, message;  ///< parts
    bool shared = false;  ///< the link was copied or mailed

    void VisitRefs(zv::RefVisitor& v) override;
    /// Opens the panel for a share.
    void Show(zv::SocialSharePrompt prompt);
    /// Copies the link to the clipboard.
    void ButtonCopyClick();
    /// Opens a mail draft with the title, the description and the link.
    void ButtonMailClick();
    /// Closes the panel; the share ends.
    void ButtonCloseClick();

  private:
    zv::Routine DownloadPicture(std::string url, zv::Ref<zv::GameObject> target);
    zv::SocialSharePrompt prompt_;
};

/// Builds the three dialogs and hands them to the social network's hooks.
struct SocialPanels {
    /// Builds them on their own canvas and sets Modules.social's dialog hooks (when there is one).
    static void Build(zv::Engine& e);
    /// The live dialogs (null when not built).
    static SocialLoginDialog* Login();
    static SocialInviteDialog* Invite();
    static SocialSharePanel* Share();
};
