// orbiter.exe of the stand-in host for modules of the host's own ABI
// (Microsoft C++): a DLL of that name, the name such a module imports from,
// whose exports are the host's decorated names forwarded to the stand-in
// host's functions. It holds no code but this entry.
extern "C" int __stdcall QorOrbiterEntry(void*, unsigned, void*) { return 1; }
