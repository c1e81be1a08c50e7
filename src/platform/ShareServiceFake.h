#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/ShareService.h"

namespace platform {

// Records what would have been shared and opens nothing: headless runs and tests.
class ShareServiceFake final : public ShareService {
public:
    struct Record {
        std::string channel; // "sheet", "composer", "save", "document", "copy", "url"
        std::string subject, text;
        int width = 0, height = 0;
    };
    std::vector<Record> records;
    bool documentsWritable = true;
    bool supported = true, composerAvailable = true, sheetAvailable = true;
    // What the composer reports at once; none: nothing until `reportComposer`.
    std::optional<ComposerOutcome> composerOutcome = ComposerOutcome::Opened;
    int listenerChanges = 0;
    // Set: every picture handed to the sheet or the composer is also written there as shared-N.png,
    // so a headless run's shares can be looked at.
    std::filesystem::path pictureDir;
    // Set: documents are really written there (stem-N.ext, never over a file), and it is the folder
    // the app lists for files to bring back.
    std::filesystem::path documentsDir;

    bool isSupported() const override { return supported; }
    bool isComposerAvailable() const override { return composerAvailable; }
    bool isShareSheetAvailable() const override { return sheetAvailable; }
    void showShareSheet(const ShareRequest& request) override;
    void setSheetPresenter(SheetPresenter presenter) override { _presenter = std::move(presenter); }
    void showComposer(const std::string& text, const SharePicture& picture) override;
    void setComposerListener(ComposerListener listener) override;
    [[nodiscard]] std::filesystem::path savePicture(const SharePicture& picture) override;
    [[nodiscard]] std::filesystem::path saveDocument(const std::string& stem, const std::string& extension,
                                                     const std::string& bytes) override;
    std::filesystem::path documentsFolder() const override { return documentsDir; }
    [[nodiscard]] bool copyText(const std::string& text) override;
    [[nodiscard]] bool openUrl(const std::string& url) override;

    // The composer's outcome arriving now.
    void reportComposer(ComposerOutcome outcome);
    // Shows the app's sheet for the last request, as the desktop does.
    bool presentLastSheet();
    const Record* last(const std::string& channel) const;

private:
    void keep(const SharePicture& picture);

    int _kept = 0;
    SheetPresenter _presenter;
    ComposerListener _listener;
    std::optional<ShareRequest> _lastSheet;
};

} // namespace platform
