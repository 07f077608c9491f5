// What SDL 2.26's audio asks of Emscripten and 3.1.6 does not have: autoResumeAudioContext. The
// page opens no SDL audio device (its sound is played by web/audio-worklet.js, and the page
// resumes its own context), so nothing calls it; SDL's audio code is linked all the same and
// names it.
mergeInto(LibraryManager.library, {
  $autoResumeAudioContext: function (context) {},
});
