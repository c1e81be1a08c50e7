// What SDL's WebAudio output calls from emscripten's library without declaring it.
mergeInto(LibraryManager.library, {
  tapdown_audio_deps__deps: ['$autoResumeAudioContext', '$dynCall'],
  tapdown_audio_deps: function () {},
});
