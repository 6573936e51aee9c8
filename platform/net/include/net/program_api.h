// Export marking for classes that the main program itself exports by name.
#pragma once

// The program build compiles this library with STUDIO_PROGRAM_EXPORTS, so that the
// executable carries the marked classes in its export table. Everywhere else (the
// tests, other consumers of the static library) the mark is empty.
#if defined(STUDIO_PROGRAM_EXPORTS)
#define STUDIO_PROGRAM_API __declspec(dllexport)
#else
#define STUDIO_PROGRAM_API
#endif
