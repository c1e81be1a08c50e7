/*
 * Stands in for the device's sharing by appending a record for each request and answering with
 * preset results. Sheet and composer pictures can also be written to a folder, as can documents,
 * when those folders are set. The last sheet request is kept for presentLastSheet, and composer
 * outcomes reach the listener either at once or through a later reportComposer.
 */
#include "platform/ShareServiceFake.h"

#include <cstdio>

#include "platform/Log.h"

namespace platform {
namespace {
// Headless runs leave a trace of what they would have shared in the debug log.
void note(const ShareServiceFake::Record& r) {
    debugLog("share recorded: " + r.channel + " \"" + r.subject + "\" " + std::to_string(r.width) + "x" +
             std::to_string(r.height));
}
} // namespace

void ShareServiceFake::keep(const SharePicture& picture) {
    if (pictureDir.empty() || picture.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(pictureDir, ec);
    // The number advances before the write, so a failed picture leaves a gap in the sequence.
    const auto file = pictureDir / ("shared-" + std::to_string(++_kept) + ".png");
    if (!writeSharePicture(picture, file)) debugLog("share: could not keep " + file.string());
}

void ShareServiceFake::showShareSheet(const ShareRequest& request) {
    records.push_back({"sheet", request.subject, request.text, request.picture.width, request.picture.height});
    note(records.back());
    keep(request.picture);
    _lastSheet = request;
}

void ShareServiceFake::showComposer(const std::string& text, const SharePicture& picture) {
    records.push_back({"composer", "", text, picture.width, picture.height});
    note(records.back());
    keep(picture);
    // With an outcome preset, the listener runs before showComposer returns.
    if (composerOutcome) reportComposer(*composerOutcome);
}

void ShareServiceFake::setComposerListener(ComposerListener listener) {
    ++listenerChanges;
    _listener = std::move(listener);
}

std::filesystem::path ShareServiceFake::savePicture(const SharePicture& picture) {
    records.push_back({"save", "", "", picture.width, picture.height});
    note(records.back());
    // Only a plausible path is returned; no file is written.
    return "Pictures/Tapdown/picture-" + std::to_string(records.size()) + ".png";
}

std::filesystem::path ShareServiceFake::saveDocument(const std::string& stem, const std::string& extension,
                                                   const std::string& bytes) {
    // The record is made before the writable check, so refused documents are listed too. Their
    // size stays 0x0.
    records.push_back({"document", stem + extension, bytes});
    note(records.back());
    if (!documentsWritable) return {};
    if (!documentsDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(documentsDir, ec);
        // Numbering starts at the record count, which includes this document: as the third record
        // it tries stem-3 first. A name that cannot be opened, such as one already present, moves
        // on to the next, for at most 1000 tries.
        for (int n = int(records.size()); n < int(records.size()) + 1000; ++n) {
            const auto path = documentsDir / (stem + "-" + std::to_string(n) + extension);
            std::FILE* file = std::fopen(path.c_str(), "wbx");
            if (!file) continue;
            const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
            // fclose stands first so that the file is closed even after a short write.
            return std::fclose(file) == 0 && ok ? path : std::filesystem::path{};
        }
        return {};
    }
    return "/fake-documents/Tapdown/" + stem + "-" + std::to_string(records.size()) + extension;
}

bool ShareServiceFake::copyText(const std::string& text) {
    records.push_back({"copy", "", text});
    return true;
}

bool ShareServiceFake::openUrl(const std::string& url) {
    records.push_back({"url", "", url});
    return true;
}

void ShareServiceFake::reportComposer(ComposerOutcome outcome) {
    ComposerResult result{outcome, {}};
    // Only an opened post carries a saved picture path, whether or not a picture was given.
    if (outcome == ComposerOutcome::Opened) result.savedPicture = "Pictures/Tapdown/post.png";
    if (_listener) _listener(result);
}

bool ShareServiceFake::presentLastSheet() {
    if (!_presenter || !_lastSheet) return false;
    _presenter(*_lastSheet);
    return true;
}

// Searches from the newest record back. The pointer refers into records, so a later request that
// adds one may invalidate it.
const ShareServiceFake::Record* ShareServiceFake::last(const std::string& channel) const {
    for (auto it = records.rbegin(); it != records.rend(); ++it)
        if (it->channel == channel) return &*it;
    return nullptr;
}

} // namespace platform
