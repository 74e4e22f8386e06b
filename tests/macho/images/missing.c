// An import that nothing provides, and an initializer that must not run
// when the image cannot be bound.
extern void HostNote(const char* text);
extern int HostNowhere(void);

__attribute__((constructor)) static void Initialize(void) { HostNote("initialized"); }

int Call(void) { return HostNowhere(); }
