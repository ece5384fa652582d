// A small library for the module tests: loaded by its Windows name "OVXTESTMOD.DLL".
extern "C" int TestModuleAnswer() { return 42; }
