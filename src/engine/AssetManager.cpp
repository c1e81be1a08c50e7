#include "engine/AssetManager.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>

#include "engine/GpuTexture.h"
#include "platform/Files.h"
#include "platform/ImageCodec.h"
#include "platform/Log.h"
#include "platform/TaskQueue.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace engine {
namespace fs = std::filesystem;

struct AssetManager::Entry {
    std::string name;
    fs::path xmlFile;   // set for an atlas
    fs::path imageFile; // the picture; for an atlas found by the worker
    // Written by the worker before its completion runs.
    TextureAtlas::Description description;
    platform::SurfacePtr surface;
    std::string error;
    // Main thread.
    bool decoded = false;
    bool done = false;
    int nextRow = 0;
    std::shared_ptr<GpuTexture> base;
};

struct AssetManager::Batch {
    std::vector<std::shared_ptr<Entry>> entries;
    ProgressCallback callback;
    uint64_t step = 0;
    float reported = 0;
};

namespace {
std::string lowerExtension(const fs::path& p) {
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}
bool isImage(const std::string& ext) {
    return ext == ".png" || ext == ".jpg" || ext == ".jpeg";
}

void release(const std::shared_ptr<TextureBase>& base) {
    if (auto* gpu = dynamic_cast<GpuTexture*>(base.get())) gpu->release();
}

std::string megabytes(size_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MB", double(bytes) / (1024.0 * 1024.0));
    return text;
}
// "<what> NAME (W×H, n MB); live textures n MB"
std::string memoryLine(const std::string& what, const std::string& name, const TextureBase* base) {
    std::string line = what + " " + name;
    if (base)
        line += " (" + std::to_string(base->width()) + "x" + std::to_string(base->height()) + ", " +
                megabytes(base->bytes()) + ")";
    return line + "; live textures " + megabytes(TextureMemory::liveBytes()) + " in " +
           std::to_string(TextureMemory::liveCount()) + ", pooled " + megabytes(TextureMemory::pooledBytes());
}
} // namespace

AssetManager::AssetManager(SDL_Renderer* renderer, platform::TaskQueue& tasks) : _renderer(renderer), _tasks(tasks) {
    // Decoders are set up here, on the main thread, before any worker uses them.
    platform::ImageCodec::init();
#ifdef __GLIBC__
    // Page-sized pictures (16 MB) would each get fresh pages from the system and be unmapped when freed;
    // the page faults and unmapping stalled the main thread for 5-10 ms per page. Kept in the heap,
    // their memory is reused from one page to the next. Process-wide, set once. Only one page's worth
    // stays in the heap by itself; the rest is given back by a trim once loading is over (`advanceTime`).
    static std::once_flag tuned;
    std::call_once(tuned, [] {
        mallopt(M_MMAP_THRESHOLD, 64 << 20);
        mallopt(M_TRIM_THRESHOLD, 16 << 20);
    });
#endif
}

void AssetManager::setRenderer(SDL_Renderer* renderer) {
    _renderer = renderer;
    SDL_RendererInfo info{};
    if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return;
    // Direct3D drops every texture when its device is reset; the others keep theirs for the renderer's life.
    _keepCpuCopies = std::string(info.name).rfind("direct3d", 0) == 0;
    log(std::string("renderer ") + info.name +
        (_keepCpuCopies ? ": it loses textures on a device reset, so uploaded pages keep a copy in memory"
                        : ": it keeps its textures, so uploaded pages keep no copy in memory"));
}

AssetManager::~AssetManager() = default;

void AssetManager::log(const std::string& line) const {
    if (_verbose) platform::debugLog("AssetManager: " + line);
}

void AssetManager::enqueue(const fs::path& file) {
    const std::string ext = lowerExtension(file);
    if (!isImage(ext) && ext != ".xml") {
        platform::debugLog("AssetManager: skipping " + file.string() + " (unknown kind)");
        return;
    }
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        platform::debugLog("AssetManager: skipping missing file " + file.string());
        return;
    }
    log("enqueue " + file.filename().string());
    _queue.push_back(file);
}

void AssetManager::loadQueue(ProgressCallback onProgress) {
    auto batch = std::make_shared<Batch>();
    batch->callback = std::move(onProgress);
    batch->step = _step;

    std::set<fs::path> atlasStems;
    for (const auto& f : _queue)
        if (lowerExtension(f) == ".xml") atlasStems.insert(f.parent_path() / f.stem());
    std::map<std::string, std::shared_ptr<Entry>> byName; // a name queued twice loads once
    std::vector<std::shared_ptr<Entry>> order;
    for (const auto& f : _queue) {
        const bool xml = lowerExtension(f) == ".xml";
        if (!xml && atlasStems.count(f.parent_path() / f.stem())) continue; // the page of that atlas
        auto e = std::make_shared<Entry>();
        e->name = f.stem().string();
        (xml ? e->xmlFile : e->imageFile) = f;
        auto& slot = byName[e->name];
        if (slot)
            std::replace(order.begin(), order.end(), slot, e);
        else
            order.push_back(e);
        slot = e;
    }
    _queue.clear();
    batch->entries = order;
    log("loading " + std::to_string(order.size()) + " assets");

    _batches.push_back(std::move(batch));
    std::vector<fs::path> files;
    for (const auto& e : order)
        files.push_back(e->xmlFile.empty() ? e->imageFile : e->xmlFile);
    // Where the package is fetched on demand (the browser), decoding waits for the files to arrive.
    std::weak_ptr<int> alive = _alive;
    platform::files::whenAvailable(files, [this, alive, order] {
        if (alive.expired()) return;
        _toDecode.insert(_toDecode.end(), order.begin(), order.end());
        startDecodes();
    });
}

// A decoded page waits for its upload in main memory (up to 16 MiB): only a few are decoded ahead, so a
// batch of many pages never holds them all at once.
void AssetManager::startDecodes() {
    std::weak_ptr<int> alive = _alive;
    while (!_toDecode.empty() && _decoding + _toUpload.size() < DECODE_AHEAD) {
        auto e = _toDecode.front();
        _toDecode.pop_front();
        ++_decoding;
        _tasks.post([e] { decode(*e); },
                    [this, alive, e] {
                        if (alive.expired()) return;
                        --_decoding;
                        decoded(e);
                        startDecodes();
                    });
    }
}

void AssetManager::decode(Entry& e) {
    if (!e.xmlFile.empty()) {
        const auto text = platform::files::readText(e.xmlFile, platform::files::ATLAS_READ_LIMIT);
        if (!text) {
            e.error = "cannot read " + e.xmlFile.string();
            return;
        }
        e.description = TextureAtlas::parse(*text);
        if (!e.description.ok) {
            e.error = e.xmlFile.filename().string() + ": " + e.description.error;
            return;
        }
        const fs::path dir = e.xmlFile.parent_path();
        std::error_code ec;
        const auto page = platform::files::resolveInside(dir, e.description.imagePath);
        if (!page && !e.description.imagePath.empty())
            platform::debugLog("AssetManager: " + e.xmlFile.filename().string() + " names a page outside its folder: " +
                               platform::excerpt(e.description.imagePath));
        if (page && fs::is_regular_file(*page, ec)) {
            e.imageFile = *page;
        } else {
            for (const char* ext : {".png", ".jpg", ".jpeg"})
                if (fs::is_regular_file(dir / (e.xmlFile.stem().string() + ext), ec)) {
                    e.imageFile = dir / (e.xmlFile.stem().string() + ext);
                    break;
                }
        }
        if (e.imageFile.empty()) {
            e.error = "no page image for " + e.xmlFile.filename().string();
            return;
        }
    }
    e.surface = platform::ImageCodec::decodeFile(e.imageFile, e.error);
}

void AssetManager::decoded(const std::shared_ptr<Entry>& e) {
    e->decoded = true;
    if (e->surface) {
        _toUpload.push_back(e);
        return;
    }
    platform::debugLog("AssetManager: skipping " + e->name + ": " + e->error);
    e->done = true;
}

int AssetManager::bandRowsFor(int width) const {
    return int(std::max<size_t>(1, _maxBandBytes / (size_t(std::max(width, 1)) * 4)));
}

bool AssetManager::uploadBand(Entry& e, size_t& bytes) {
    const int w = e.surface->w, h = e.surface->h;
    const auto* px = static_cast<const uint8_t*>(e.surface->pixels);
    bool failed = false;
    if (!_renderer) {
        // Nothing to upload to yet: keep the pixels, they go up on the first draw.
        e.base = GpuTexture::create(nullptr, w, h, px, e.surface->pitch);
        bytes = e.base->bytes();
    } else {
        // One texture per page, filled a band of rows per step.
        if (!e.base) e.base = GpuTexture::createEmpty(_renderer, w, h);
        const int rows = std::min(bandRowsFor(w), h - e.nextRow);
        failed = !e.base->uploadRows(e.nextRow, rows, px, e.surface->pitch);
        e.nextRow += rows;
        bytes = size_t(w) * size_t(rows) * 4;
        if (e.nextRow < h && !failed) return false;
    }
    if (_renderer && _keepCpuCopies && !failed) e.base->keepCopy(px, e.surface->pitch);
    e.surface.reset();
    e.done = true;
    if (failed) {
        platform::debugLog("AssetManager: skipping " + e.name + ": upload failed");
        e.base.reset();
    } else {
        log("uploaded " + e.name + " (" + std::to_string(w) + "x" + std::to_string(h) + ", " +
            (!_renderer       ? "kept in memory until its first draw"
             : _keepCpuCopies ? "copy kept"
                              : "no copy kept") +
            ")");
    }
    return true;
}

void AssetManager::advanceTime(double) {
    ++_step;
    size_t used = 0;
    while (!_toUpload.empty()) {
        Entry& e = *_toUpload.front();
        const size_t next = size_t(e.surface->w) * size_t(std::min(e.surface->h, bandRowsFor(e.surface->w))) * 4;
        if (used > 0 && used + next > _uploadBudget) break;
        size_t bytes = 0;
        if (uploadBand(e, bytes)) _toUpload.pop_front();
        used += std::max<size_t>(bytes, 1);
    }
    startDecodes();
    reportBatches();
    trimWhenSettled();
}

// Uploaded pictures, and released pages (on renderers that keep textures in main memory, the textures
// too), leave their memory free in the heap: it goes back to the system once nothing is being loaded.
// On a worker, as a trim walks the whole heap.
void AssetManager::trimWhenSettled() {
#ifdef __GLIBC__
    if (!_trimWanted || !_batches.empty() || !_toUpload.empty()) return;
    _trimWanted = false;
    _tasks.post([] { malloc_trim(0); }, {});
#endif
}

void AssetManager::reportBatches() {
    std::vector<std::pair<ProgressCallback, float>> calls;
    for (auto it = _batches.begin(); it != _batches.end();) {
        Batch& b = **it;
        bool complete = b.step < _step; // an empty batch still waits for the next frame
        float units = 0;
        for (const auto& e : b.entries) {
            // Half for decoding, half for the upload, which moves band by band.
            const int rows = e->base ? e->base->height() : 1;
            units += float(e->decoded) + (e->done ? 1.0f : float(e->nextRow) / float(std::max(rows, 1)));
            complete = complete && e->done;
        }
        if (complete) {
            for (const auto& e : b.entries)
                registerEntry(*e);
            log("batch of " + std::to_string(b.entries.size()) + " done");
            _trimWanted = _trimWanted || !b.entries.empty(); // the decoded pictures are freed
            calls.emplace_back(b.callback, 1.0f);
            it = _batches.erase(it);
            continue;
        }
        const float ratio = b.entries.empty() ? 0.0f : std::min(0.99f, units / float(2 * b.entries.size()));
        if (ratio > b.reported) {
            b.reported = ratio;
            calls.emplace_back(b.callback, ratio);
            log("progress " + std::to_string(ratio));
        }
        ++it;
    }
    std::weak_ptr<int> alive = _alive;
    for (auto& [callback, ratio] : calls) {
        if (alive.expired()) return; // a callback may have destroyed us
        if (callback) callback(ratio);
    }
}

void AssetManager::registerEntry(Entry& e) {
    if (!e.base) return;
    if (!e.xmlFile.empty()) {
        addTextureAtlas(e.name, std::make_shared<TextureAtlas>(e.base, e.description));
        log(memoryLine("loaded atlas", e.name, e.base.get()));
    } else {
        const Rect whole{0, 0, float(e.base->width()), float(e.base->height())};
        addTexture(e.name, Texture::fromBase(e.base, whole, std::nullopt, e.name));
        log(memoryLine("loaded texture", e.name, e.base.get()));
    }
    e.base.reset();
}

std::shared_ptr<Texture> AssetManager::getTexture(const std::string& name) const {
    if (const auto it = _textures.find(name); it != _textures.end()) return it->second;
    for (const auto& [atlasName, atlas] : _atlases)
        if (auto t = atlas->getTexture(name)) return t;
    return nullptr;
}

std::vector<std::shared_ptr<Texture>> AssetManager::getTextures(const std::string& prefix) const {
    std::vector<std::shared_ptr<Texture>> out;
    for (auto it = _textures.lower_bound(prefix); it != _textures.end() && it->first.starts_with(prefix); ++it)
        out.push_back(it->second);
    for (const auto& [atlasName, atlas] : _atlases) {
        auto more = atlas->getTextures(prefix);
        out.insert(out.end(), more.begin(), more.end());
    }
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a->name() < b->name(); });
    return out;
}

std::vector<std::string> AssetManager::getTextureNames(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& t : getTextures(prefix))
        out.push_back(t->name());
    return out;
}

bool AssetManager::hasTexturePrefix(const std::string& prefix) const {
    const auto it = _textures.lower_bound(prefix);
    if (it != _textures.end() && it->first.starts_with(prefix)) return true;
    for (const auto& [atlasName, atlas] : _atlases)
        if (atlas->hasPrefix(prefix)) return true;
    return false;
}

std::shared_ptr<TextureAtlas> AssetManager::getTextureAtlas(const std::string& name) const {
    const auto it = _atlases.find(name);
    return it == _atlases.end() ? nullptr : it->second;
}

std::vector<std::string> AssetManager::getTextureAtlasNames(const std::string& prefix) const {
    std::vector<std::string> out;
    for (auto it = _atlases.lower_bound(prefix); it != _atlases.end() && it->first.starts_with(prefix); ++it)
        out.push_back(it->first);
    return out;
}

void AssetManager::addTexture(const std::string& name, std::shared_ptr<Texture> texture) {
    auto& slot = _textures[name];
    if (slot && slot->sharedBase() != texture->sharedBase()) {
        release(slot->sharedBase());
        log(memoryLine("released replaced texture", name, slot->base()));
    }
    slot = std::move(texture);
}

void AssetManager::addTextureAtlas(const std::string& name, std::shared_ptr<TextureAtlas> atlas) {
    auto& slot = _atlases[name];
    if (slot && slot->base() != atlas->base()) {
        release(slot->base());
        log(memoryLine("released replaced atlas", name, slot->base().get()));
    }
    slot = std::move(atlas);
}

void AssetManager::removeTexture(const std::string& name) {
    const auto it = _textures.find(name);
    if (it == _textures.end()) return;
    const auto base = it->second->sharedBase();
    release(base);
    _trimWanted = true;
    _textures.erase(it);
    log(memoryLine("released texture", name, base.get()));
}

void AssetManager::removeTextureAtlas(const std::string& name) {
    const auto it = _atlases.find(name);
    if (it == _atlases.end()) return;
    const auto base = it->second->base();
    release(base);
    _trimWanted = true;
    _atlases.erase(it);
    log(memoryLine("released atlas", name, base.get()));
}

void AssetManager::purge() {
    for (const auto& [name, t] : _textures) {
        release(t->sharedBase());
        log(memoryLine("released texture", name, t->base()));
    }
    for (const auto& [name, a] : _atlases) {
        release(a->base());
        log(memoryLine("released atlas", name, a->base().get()));
    }
    _trimWanted = _trimWanted || !_textures.empty() || !_atlases.empty();
    _textures.clear();
    _atlases.clear();
    _queue.clear();
}

} // namespace engine
