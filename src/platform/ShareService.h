#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace platform {

// A picture to share: straight-alpha RGBA pixels, or a packaged picture file when `rgba` is empty.
struct SharePicture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    std::filesystem::path file;
    bool empty() const { return rgba.empty() && file.empty(); }
};

// The whole picture as a PNG at `path` (a packaged picture is copied); false, logged, on failure.
[[nodiscard]] bool writeSharePicture(const SharePicture& picture, const std::filesystem::path& path);

// What the general share sheet is given.
struct ShareRequest {
    std::string subject, text;
    SharePicture picture;
};

// What became of a post handed to the composer. `Opened` means the post is waiting in the browser:
// nobody knows yet whether it will be sent.
enum class ComposerOutcome { Cancelled, Failed, Finished, Opened };
struct ComposerResult {
    ComposerOutcome outcome = ComposerOutcome::Failed;
    std::filesystem::path savedPicture; // where the post's picture was saved, if it was
};

// The device's ways of handing a result to other apps: a post composer, a general share sheet, and
// the pieces a sheet offers (save a picture, copy a text, open a link such as mailto: or a web page).
class ShareService {
public:
    using ComposerListener = std::function<void(const ComposerResult&)>;
    using SheetPresenter = std::function<void(const ShareRequest&)>;

    virtual ~ShareService() = default;
    virtual bool isSupported() const = 0;
    virtual bool isComposerAvailable() const = 0;
    virtual bool isShareSheetAvailable() const = 0;

    // Hands the request to the sheet; returns at once and reports nothing.
    virtual void showShareSheet(const ShareRequest& request) = 0;
    // Where the desktop's sheet is drawn: the app's own panel.
    virtual void setSheetPresenter(SheetPresenter presenter) = 0;

    // Opens a post of `text` with `picture`; the outcome goes to the composer listener.
    virtual void showComposer(const std::string& text, const SharePicture& picture) = 0;
    // Replaces the listener (one at a time).
    virtual void setComposerListener(ComposerListener listener) = 0;

    // The PNG written into the user's pictures folder, never over an existing file; empty on failure.
    [[nodiscard]] virtual std::filesystem::path savePicture(const SharePicture& picture) = 0;
    // A file of `bytes` named after `stem` (with a date) and `extension` in the user's documents folder,
    // never over an existing file; empty on failure. A calendar file is handed over this way.
    [[nodiscard]] virtual std::filesystem::path saveDocument(const std::string& stem, const std::string& extension,
                                                             const std::string& bytes) = 0;
    // The folder saveDocument writes into, where the app also looks for files to bring back; empty
    // where documents are not files the app can list (the browser hands them over as downloads).
    virtual std::filesystem::path documentsFolder() const { return {}; }
    // Where the device has a file picker of its own (the browser), opens it for a file matching
    // `accept` (".csv,.his") and later hands `chosen` a local copy of the chosen file's first `maxBytes`;
    // false when there is none, and nothing is called.
    virtual bool pickDocument(const std::string& accept, size_t maxBytes,
                              std::function<void(const std::filesystem::path&)> chosen) {
        (void)accept, (void)maxBytes, (void)chosen;
        return false;
    }
    [[nodiscard]] virtual bool copyText(const std::string& text) = 0;
    [[nodiscard]] virtual bool openUrl(const std::string& url) = 0;
};

} // namespace platform
