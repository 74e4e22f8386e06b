// Pointers the linker writes for an image at address 0, which the loader
// moves to where the image lies: a table of strings, a table of functions
// and a pointer to a variable.
static int Twice(int x) { return 2 * x; }
static int Thrice(int x) { return 3 * x; }

static int (*const kOperations[])(int) = {Twice, Thrice};

const char* gNames[] = {"alpha", "beta", "gamma"};
int gValue = 5;
int* gPointer = &gValue;

const char* Name(int i) { return gNames[i]; }
int Apply(int operation, int x) { return kOperations[operation](x); }
int* Pointer(void) { return gPointer; }
