// A stand-in for the system's bcrypt.dll whose random source always fails
// with STATUS_UNSUCCESSFUL. Put beside the program and loaded instead of
// the system's (under Wine: WINEDLLOVERRIDES=bcrypt=n), it refuses every
// worker its seed, end to end.

// BCryptGenRandom's own signature, spelt out: bcrypt.h declares it imported.
extern "C" __declspec(dllexport) long __stdcall BCryptGenRandom(void*, unsigned char*, unsigned long, unsigned long) {
    return static_cast<long>(0xC0000001UL);  // STATUS_UNSUCCESSFUL
}
