// Node programs of the browser build see the shell's environment, as the desktop's programs do
// (the tests find the sources through BUSLINE_SOURCE_DIR); emscripten otherwise gives them a
// made-up one.
Module['preRun'] = (Module['preRun'] || []).concat(function () {
  if (typeof process !== 'undefined' && process.env) Object.assign(ENV, process.env);
});
