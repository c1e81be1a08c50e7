#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/ShareService.h"

namespace platform {

class Clock;

// Sharing in the browser. Where the browser can share files (phones: navigator.canShare({files})) the
// share sheet is the phone's own, given the picture as a PNG with the text; elsewhere it is the app's
// own panel, whose pieces are the browser's: a download for a picture or document, the clipboard API
// for a text, a mailto: link, the post composer's page in a new tab.
class ShareServiceWeb final : public ShareService {
public:
    // What the phone's share sheet reported.
    enum class Outcome { Shared, Cancelled, Failed };

    explicit ShareServiceWeb(Clock& clock);
    ~ShareServiceWeb() override;
    ShareServiceWeb(const ShareServiceWeb&) = delete;
    ShareServiceWeb& operator=(const ShareServiceWeb&) = delete;

    bool isSupported() const override { return true; }
    bool isComposerAvailable() const override { return true; }
    bool isShareSheetAvailable() const override;
    void showShareSheet(const ShareRequest& request) override;
    void setSheetPresenter(SheetPresenter presenter) override { _presenter = std::move(presenter); }
    void showComposer(const std::string& text, const SharePicture& picture) override;
    void setComposerListener(ComposerListener listener) override { _listener = std::move(listener); }
    [[nodiscard]] std::filesystem::path savePicture(const SharePicture& picture) override;
    [[nodiscard]] std::filesystem::path saveDocument(const std::string& stem, const std::string& extension,
                                                     const std::string& bytes) override;
    [[nodiscard]] bool copyText(const std::string& text) override;
    [[nodiscard]] bool openUrl(const std::string& url) override;
    bool pickDocument(const std::string& accept, size_t maxBytes,
                      std::function<void(const std::filesystem::path&)> chosen) override;

    // A file chosen in the browser's picker has been copied to `path` (called from the page).
    void filePicked(const std::string& path);
    // The phone's share sheet has closed (called from the page).
    void shareDone(Outcome outcome, const std::string& why);

    // The picture's PNG bytes (a packaged picture as it is); empty, logged, when there are none.
    static std::string pngOf(const SharePicture& picture);

private:
    std::string datedName(const std::string& stem, const std::string& extension) const;

    Clock& _clock;
    SheetPresenter _presenter;
    ComposerListener _listener;
    std::optional<ShareRequest> _pending;
    std::function<void(const std::filesystem::path&)> _picked; // waits for the browser's file picker // handed to the phone's sheet, for the app's if that fails
};

} // namespace platform
