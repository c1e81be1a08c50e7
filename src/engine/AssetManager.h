#pragma once
#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Animatable.h"
#include "engine/Texture.h"
#include "engine/TextureAtlas.h"

struct SDL_Renderer;

namespace platform {
class TaskQueue;
}

namespace engine {

// Loads pictures and atlas pages into named textures. Files are decoded on worker threads; the
// uploads to the renderer happen in `advanceTime`, within a byte budget per frame: each page is one
// texture, filled a band of rows at a time (see GpuTexture), so that loading never stalls a frame.
// Verbose, it logs every load and release with its bytes and the live texture total. Each `loadQueue` call forms its own batch:
// its callback gets progress values in (0, 1) and then exactly one 1, once every page queued for it is registered. An
// empty batch reports its 1 at the next `advanceTime`, never inside `loadQueue`. The first manager made also tunes
// glibc's allocator so that big pictures reuse heap memory while they load (see the constructor): without it, page
// faults and unmapping stall frames by several milliseconds. After a release, once nothing loads, the heap is
// trimmed, so a screen's freed pages go back to the system.
class AssetManager : public Animatable {
public:
    using ProgressCallback = std::function<void(float ratio)>;

    // `renderer` may be null: textures then keep their pixels and go up on their first draw.
    AssetManager(SDL_Renderer* renderer, platform::TaskQueue& tasks);
    ~AssetManager() override;
    AssetManager(const AssetManager&) = delete;
    AssetManager& operator=(const AssetManager&) = delete;

    // Uploaded pages keep no copy in main memory, unless the renderer loses its textures (Direct3D on a
    // device reset); verbose, says which.
    void setRenderer(SDL_Renderer* renderer);
    void setVerbose(bool verbose) { _verbose = verbose; }
    bool verbose() const { return _verbose; }
    // Bytes uploaded per frame; the first band of a frame always goes (default 4 MB: two bands, about
    // 4 ms on the software renderer while memory is fresh, under 1 ms once it is reused). Headless runs
    // on virtual time may lift it (SIZE_MAX): there no frame can stall.
    void setUploadBudget(size_t bytes) { _uploadBudget = bytes; }
    // Pages go up in bands of rows of at most this many bytes (default 2 MB: a 2048-pixel-wide
    // page in bands of 256 rows), all into the page's one texture.
    void setMaxBandBytes(size_t bytes) { _maxBandBytes = bytes; }

    // Queues one file, registered under its file name without extension. `.png`/`.jpg`/`.jpeg`
    // give a texture; `.xml` an atlas whose page is its imagePath (beside the XML), else the
    // picture with the same stem. An image queued together with the XML of its stem is the
    // atlas page, not a texture of its own. A missing file is skipped with a log line.
    void enqueue(const std::filesystem::path& file);
    size_t numQueuedAssets() const { return _queue.size(); }
    void loadQueue(ProgressCallback onProgress);
    // One frame step: uploads decoded pages within the budget and reports the batches' progress.
    void advanceTime(double seconds) override;
    bool isLoading() const { return !_batches.empty(); }

    std::shared_ptr<Texture> getTexture(const std::string& name) const;
    // Single textures and atlas frames whose names begin with `prefix`, sorted by name.
    std::vector<std::shared_ptr<Texture>> getTextures(const std::string& prefix = {}) const;
    std::vector<std::string> getTextureNames(const std::string& prefix = {}) const;
    bool hasTexturePrefix(const std::string& prefix) const;
    std::shared_ptr<TextureAtlas> getTextureAtlas(const std::string& name) const;
    std::vector<std::string> getTextureAtlasNames(const std::string& prefix = {}) const;

    // Registering under a name in use frees what was there.
    void addTexture(const std::string& name, std::shared_ptr<Texture> texture);
    void addTextureAtlas(const std::string& name, std::shared_ptr<TextureAtlas> atlas);
    // Frees the renderer memory at once; images still showing it draw nothing afterwards.
    void removeTexture(const std::string& name);
    void removeTextureAtlas(const std::string& name);
    // Removes everything registered and drops the queue (loads in flight still report).
    void purge();

private:
    struct Entry;
    struct Batch;
    void log(const std::string& line) const;
    void decoded(const std::shared_ptr<Entry>& entry);
    void startDecodes();
    // Uploads the entry's next band; true when the entry is done.
    bool uploadBand(Entry& entry, size_t& bytes);
    int bandRowsFor(int width) const;
    void reportBatches();
    void trimWhenSettled();
    void registerEntry(Entry& entry);
    static void decode(Entry& entry);

    SDL_Renderer* _renderer;
    platform::TaskQueue& _tasks;
    bool _verbose = false;
    bool _keepCpuCopies = false;
    bool _trimWanted = false;
    size_t _uploadBudget = 4u << 20;
    size_t _maxBandBytes = 2u << 20;
    uint64_t _step = 0;
    std::vector<std::filesystem::path> _queue;
    std::deque<std::shared_ptr<Batch>> _batches;
    // Pages decoded or being decoded and not yet uploaded, at most.
    static constexpr size_t DECODE_AHEAD = 2;
    std::deque<std::shared_ptr<Entry>> _toDecode; // queued, in order
    size_t _decoding = 0;
    std::deque<std::shared_ptr<Entry>> _toUpload; // decoded, in posting order
    std::map<std::string, std::shared_ptr<Texture>> _textures;
    std::map<std::string, std::shared_ptr<TextureAtlas>> _atlases;
    std::shared_ptr<int> _alive = std::make_shared<int>(0); // completions check it after we are gone
};

} // namespace engine
