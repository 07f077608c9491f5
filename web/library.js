// What SDL 2.26's audio asks of Emscripten and 3.1.6 does not have: autoResumeAudioContext. SDL
// hands it the audio context it made; the page resumes that context on the first tap or key.
mergeInto(LibraryManager.library, {
  $autoResumeAudioContext: function (context) {
    Module['rivetfallAudioContext'] = context;
    if (Module['rivetfallAudioAllowed']) context.resume();
  },
});
