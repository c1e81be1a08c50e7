#pragma once
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/ShareService.h"

namespace platform {

// Sharing on a desktop: the share sheet is the app's own panel (the presenter), pictures go into a
// "Tapdown" folder in the user's pictures folder, texts onto the clipboard, links to the user's
// browser or mail program. The post composer is the social network's web composer in the browser.
class ShareServiceDesktop final : public ShareService {
public:
    struct Hooks {
        std::filesystem::path picturesDir;                    // empty: the user's pictures folder
        std::function<bool(const std::string&)> openUrl;      // empty: the desktop's program for the link
        std::function<bool(const std::string&)> setClipboard; // empty: SDL's clipboard
        std::function<std::time_t()> now;                     // empty: the system's time
        std::filesystem::path documentsDir;                   // empty: the user's documents folder
    };
    static constexpr const char* FOLDER = "Tapdown";

    explicit ShareServiceDesktop(Hooks hooks = {});

    bool isSupported() const override { return true; }
    bool isComposerAvailable() const override { return true; }
    bool isShareSheetAvailable() const override { return bool(_presenter); }
    void showShareSheet(const ShareRequest& request) override;
    void setSheetPresenter(SheetPresenter presenter) override { _presenter = std::move(presenter); }
    void showComposer(const std::string& text, const SharePicture& picture) override;
    void setComposerListener(ComposerListener listener) override { _listener = std::move(listener); }
    [[nodiscard]] std::filesystem::path savePicture(const SharePicture& picture) override;
    [[nodiscard]] std::filesystem::path saveDocument(const std::string& stem, const std::string& extension,
                                                     const std::string& bytes) override;
    std::filesystem::path documentsFolder() const override;
    [[nodiscard]] bool copyText(const std::string& text) override;
    [[nodiscard]] bool openUrl(const std::string& url) override;

    // XDG's pictures folder, else ~/Pictures.
    static std::filesystem::path userPicturesDir();
    // XDG's documents folder, else ~/Documents.
    static std::filesystem::path userDocumentsDir();

private:
    // Writes a new file in `dir` through `write(path)` and names it STEM-DATE[-N]EXTENSION.
    std::filesystem::path saveNew(const std::filesystem::path& dir, const std::string& stem,
                                  const std::string& extension,
                                  const std::function<bool(const std::filesystem::path&)>& write);

    Hooks _hooks;
    SheetPresenter _presenter;
    ComposerListener _listener;
};

} // namespace platform
