/*
 * Shares pictures and texts through the browser, and saves, copies, opens links and picks files by
 * calls into the page. A share goes to the device's sheet if it takes files, otherwise to the
 * app's own sheet. The device's answer comes later through an exported C function, so the request
 * is kept meanwhile and a failure can still fall back to the app's sheet. The file picker works
 * the same way, with a stored callback that runs once the page reports a path. Downloads, copies
 * and links answer at once through the page call's return value.
 */
#include "platform/web/ShareServiceWeb.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <iterator>

#include "platform/Clock.h"
#include "platform/ImageCodec.h"
#include "platform/Log.h"
#include "platform/ShareUrls.h"

namespace {

// Where the page's later answers find the object; null when there is none, and the answers are
// then dropped.
platform::ShareServiceWeb* g_share = nullptr;

// A browser may have `share` and still refuse files, so canShare is asked about a made-up
// eight-byte PNG file. The answer is known before any real picture is encoded.
EM_JS(int, tapdown_can_share_files, (), {
    if (!navigator.share || !navigator.canShare || typeof File === 'undefined') return 0;
    try {
        return navigator.canShare({files: [new File([new Uint8Array(8)], 'a.png', {type: 'image/png'})]}) ? 1 : 0;
    } catch (e) {
        return 0;
    }
});

// The phone's sheet; the outcome comes back through tapdown_share_done (0 shared, 1 cancelled, 2 failed).
EM_JS(void, tapdown_share_files, (const uint8_t* png, int size, const char* name, const char* title, const char* text), {
    const file = new File([HEAPU8.slice(png, png + size)], UTF8ToString(name), {type: 'image/png'});
    const data = {files: [file], title: UTF8ToString(title), text: UTF8ToString(text)};
    const done = (outcome, why) => {
        const w = stringToNewUTF8(why || "");
        Module._tapdown_share_done(outcome, w);
        _free(w);
    };
    let started;
    try {
        // `share` reports most failures through its promise but may also throw; the catch turns a
        // throw into a rejected promise, so both reach `done` by one path. AbortError is the user
        // closing the sheet and gives 1, any other error gives 2.
        started = navigator.share(data);
    } catch (e) {
        started = Promise.reject(e);
    }
    started.then(() => done(0, ""), (e) => done(e && e.name === 'AbortError' ? 1 : 2, String(e && (e.name + ': ' + e.message) || e)));
});

// A file the browser saves (a phone may open it at once: a calendar file opens the calendar).
EM_JS(int, tapdown_download, (const uint8_t* bytes, int size, const char* name, const char* type), {
    try {
        // `slice` copies the bytes out of the program's memory, so the caller's buffer may go once
        // this returns.
        const blob = new Blob([HEAPU8.slice(bytes, bytes + size)], {type: UTF8ToString(type)});
        const url = URL.createObjectURL(blob);
        const a = document.createElement('a');
        a.href = url;
        a.download = UTF8ToString(name);
        a.rel = 'noopener';
        a.style.display = 'none';
        // The link is put in the document for the click, since some browsers ignore a click on a
        // detached one.
        document.body.appendChild(a);
        a.click();
        a.remove();
        // The download has taken the bytes once the click's task is over.
        setTimeout(() => URL.revokeObjectURL(url), 60000);
        // Says that the download was handed to the browser; whether the file was saved is not
        // reported back.
        return 1;
    } catch (e) {
        console.warn('tapdown: download failed: ' + e);
        return 0;
    }
});

// The browser's file picker; the chosen file (its first maxBytes: the caller refuses more anyway) is copied into the in-memory file system and its path handed to tapdown_file_picked.
EM_JS(void, tapdown_pick_file, (const char* accept, int maxBytes), {
    const input = document.createElement('input');
    input.type = 'file';
    input.accept = UTF8ToString(accept);
    input.style.display = 'none';
    input.addEventListener('change', () => {
        const file = input.files && input.files[0];
        input.remove();
        if (!file) return;
        file.slice(0, maxBytes).arrayBuffer().then((buffer) => {
            try { FS.mkdir('/picked'); } catch (e) {}
            const name = file.name.replace(/[^A-Za-z0-9._-]/g, '_').slice(-100) || 'history';
            const path = '/picked/' + name;
            FS.writeFile(path, new Uint8Array(buffer));
            const p = stringToNewUTF8(path);
            Module._tapdown_file_picked(p);
            _free(p);
        }, (e) => console.warn('tapdown: the chosen file could not be read: ' + e));
    });
    document.body.appendChild(input);
    input.click();
});

// The clipboard API where there is one (a secure page), else the old copy command.
EM_JS(int, tapdown_copy_text, (const char* text), {
    const value = UTF8ToString(text);
    if (navigator.clipboard && navigator.clipboard.writeText) {
        // The promise settles after the return, so 1 means that copying has begun; a later refusal
        // shows only in the console.
        navigator.clipboard.writeText(value).catch((e) => console.warn('tapdown: copy failed: ' + e));
        return 1;
    }
    const area = document.createElement('textarea');
    area.value = value;
    area.setAttribute('readonly', "");
    area.style.position = 'fixed';
    area.style.opacity = '0';
    document.body.appendChild(area);
    area.select();
    let copied = false;
    try {
        // The old command copies the current selection, which is why the text sits selected in a
        // text area within the page. If it throws, `copied` stays false and the result is 0.
        copied = document.execCommand('copy');
    } catch (e) {
    }
    area.remove();
    return copied ? 1 : 0;
});

EM_JS(int, tapdown_open_url, (const char* link), {
    const url = UTF8ToString(link);
    try {
        if (/^mailto:/i.test(url)) {
            // The mail program opens; the page stays.
            const a = document.createElement('a');
            a.href = url;
            a.style.display = 'none';
            document.body.appendChild(a);
            a.click();
            a.remove();
            return 1;
        }
        // window.open gives null when the browser blocks the new tab, and the caller then gets 0.
        const opened = window.open(url, '_blank');
        if (!opened) return 0;
        // Without this the opened page could reach back to this one through `opener`.
        opened.opener = null;
        return 1;
    } catch (e) {
        console.warn('tapdown: could not open ' + url + ': ' + e);
        return 0;
    }
});

// The extension is compared with its dot and in lower case: ".ics" gives text/calendar, while
// "ics" or ".ICS" falls through to the general type.
std::string mimeType(const std::string& extension) {
    if (extension == ".ics") return "text/calendar";
    if (extension == ".png") return "image/png";
    if (extension == ".txt") return "text/plain";
    return "application/octet-stream";
}

} // namespace

// The numbers come from tapdown_share_files; whatever is neither 0 nor 1 counts as failed. The
// page frees `why` after the call, so it is passed on as a string copy.
extern "C" EMSCRIPTEN_KEEPALIVE void tapdown_share_done(int outcome, const char* why) {
    if (!g_share) return;
    using O = platform::ShareServiceWeb::Outcome;
    g_share->shareDone(outcome == 0 ? O::Shared : outcome == 1 ? O::Cancelled : O::Failed, why ? why : "");
}

extern "C" EMSCRIPTEN_KEEPALIVE void tapdown_file_picked(const char* path) {
    if (g_share && path) g_share->filePicked(path);
}

namespace platform {

ShareServiceWeb::ShareServiceWeb(Clock& clock) : _clock(clock) { g_share = this; }

// A newer object may have taken the pointer already, and it must then stay.
ShareServiceWeb::~ShareServiceWeb() {
    if (g_share == this) g_share = nullptr;
}

// True if either sheet can be shown; the app's own counts once a presenter is set.
bool ShareServiceWeb::isShareSheetAvailable() const { return tapdown_can_share_files() || bool(_presenter); }

std::string ShareServiceWeb::pngOf(const SharePicture& picture) {
    // Pixels take precedence over a file. A file's bytes go out unchanged, with no check that they
    // are a PNG.
    if (picture.rgba.empty()) {
        if (picture.file.empty()) return {};
        std::ifstream in(picture.file, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (bytes.empty()) debugLog("share: could not read " + picture.file.string());
        return bytes;
    }
    // Four bytes per pixel: 100 by 50 needs at least 20000 bytes, and more is accepted. The signs
    // are tested first, because a negative number turned into size_t would become huge.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgba.size() < size_t(picture.width) * size_t(picture.height) * 4) {
        debugLog("share: picture of bad size " + std::to_string(picture.width) + "x" + std::to_string(picture.height));
        return {};
    }
    std::string error;
    std::string png = ImageCodec::encodePng(picture.rgba.data(), picture.width, picture.height, error);
    if (png.empty()) debugLog("share: could not encode the picture: " + error);
    return png;
}

// Milliseconds are cut to whole seconds, then written as local time: at ten past nine in the
// evening a picture's name ends in "-211000.png". Two names with the same stem and extension made
// within one second are equal.
std::string ShareServiceWeb::datedName(const std::string& stem, const std::string& extension) const {
    const std::time_t now = std::time_t(_clock.epochMillis() / 1000);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d-%H%M%S", &local);
    return stem + "-" + text + extension;
}

// Where the device's sheet takes files but the picture yields no PNG, control falls through to the
// app's sheet, so a text without a picture can still be shared.
void ShareServiceWeb::showShareSheet(const ShareRequest& request) {
    if (tapdown_can_share_files()) {
        const std::string png = pngOf(request.picture);
        if (!png.empty()) {
            // Kept for `shareDone`, because the sheet's answer comes after this function has
            // returned.
            _pending = request;
            tapdown_share_files(reinterpret_cast<const uint8_t*>(png.data()), int(png.size()), "Tapdown.png",
                                request.subject.c_str(), request.text.c_str());
            return;
        }
    }
    if (!_presenter) {
        debugLog("share: no share sheet to show");
        return;
    }
    _presenter(request);
}

void ShareServiceWeb::shareDone(Outcome outcome, const std::string& why) {
    // The request is taken out before anything else runs, so a second report finds nothing and a
    // presenter that starts a new share does not lose its request.
    std::optional<ShareRequest> request = std::exchange(_pending, std::nullopt);
    switch (outcome) {
    case Outcome::Shared:
        debugLog("share: shared through the device's share sheet");
        return;
    case Outcome::Cancelled:
        // The user closed the sheet: nothing to say.
        debugLog("share: the device's share sheet was closed without sharing");
        return;
    case Outcome::Failed:
        // The app's own sheet still saves, copies and mails.
        debugLog("share: the device's share sheet failed (" + why + "); the app's sheet instead");
        if (request && _presenter) _presenter(*request);
        return;
    }
}

// The picture is downloaded before the composer opens, and the composer opens even if that fails,
// with `savedPicture` left empty. The listener is told in either case; the outcome speaks only of
// the window.
void ShareServiceWeb::showComposer(const std::string& text, const SharePicture& picture) {
    ComposerResult result;
    // The web composer cannot take a picture: it is downloaded where the user can attach it.
    if (!picture.empty()) result.savedPicture = savePicture(picture);
    result.outcome = openUrl(ShareUrls::postIntent(text)) ? ComposerOutcome::Opened : ComposerOutcome::Failed;
    if (_listener) _listener(result);
}

std::filesystem::path ShareServiceWeb::savePicture(const SharePicture& picture) {
    const std::string png = pngOf(picture);
    if (png.empty()) return {};
    const std::string name = datedName("Tapdown", ".png");
    if (!tapdown_download(reinterpret_cast<const uint8_t*>(png.data()), int(png.size()), name.c_str(), "image/png"))
        return {};
    // A bare file name, as the page does not learn which folder the browser used. An empty path
    // means that nothing was downloaded.
    return name;
}

// Unlike `savePicture`, this does not stop at empty bytes: an empty document is downloaded too.
std::filesystem::path ShareServiceWeb::saveDocument(const std::string& stem, const std::string& extension,
                                                    const std::string& bytes) {
    const std::string name = datedName(stem, extension);
    if (!tapdown_download(reinterpret_cast<const uint8_t*>(bytes.data()), int(bytes.size()), name.c_str(),
                          mimeType(extension).c_str()))
        return {};
    return name;
}

bool ShareServiceWeb::copyText(const std::string& text) {
    if (tapdown_copy_text(text.c_str())) return true;
    debugLog("share: the browser copied nothing");
    return false;
}

bool ShareServiceWeb::openUrl(const std::string& url) {
    // Starting the backward search at 0 allows a match only at the very beginning, so this is a
    // prefix test.
    if (url.rfind("file:", 0) == 0) return false; // downloads are the browser's: no file link reaches them
    if (tapdown_open_url(url.c_str())) return true;
    debugLog("share: the browser opened no window for a link");
    return false;
}

bool ShareServiceWeb::pickDocument(const std::string& accept, size_t maxBytes,
                                   std::function<void(const std::filesystem::path&)> chosen) {
    // A picker closed without a choice reports nothing; the callback then stays until the next
    // call replaces it.
    _picked = std::move(chosen);
    // The page takes an int, so a limit of 3000000000 is passed as 2147483647 instead of turning
    // negative.
    tapdown_pick_file(accept.c_str(), int(std::min<size_t>(maxBytes, INT32_MAX)));
    // True says that the picker was asked for, not that a file was chosen.
    return true;
}

// The callback is moved out and the member reset before it runs, so it is called once and may
// itself start another pick without that new callback being wiped.
void ShareServiceWeb::filePicked(const std::string& path) {
    auto chosen = std::move(_picked);
    _picked = {};
    if (chosen) chosen(path);
}

} // namespace platform
