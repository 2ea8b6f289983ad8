// Preloaded into the programs of the sanitizer test runs (scripts/test --sanitize), never
// into the game: dlclose does nothing, so every library a program loads stays mapped until
// it exits. The GL driver is loaded when a window opens and closed with the display, before
// the leak check at exit; closed, its allocations show as "<unknown module>" and the
// suppressions, which name libraries, cannot match them. Kept, they are named.
int dlclose(void* handle);

int dlclose(void* handle) {
  (void)handle;
  return 0;
}
