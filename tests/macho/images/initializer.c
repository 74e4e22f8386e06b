// Two initializers, which run once each at load, in order, after the
// image's imports are bound: both call one of them.
extern void HostNote(const char* text);

static int gState = 1;

__attribute__((constructor)) static void Initialize(void) {
    gState *= 7;
    HostNote("first");
}

__attribute__((constructor)) static void InitializeAgain(void) {
    gState += 1;
    HostNote("second");
}

int State(void) { return gState; }
