// A library that is no check-digit plug-in: it exports neither entry point.
extern "C" int SomethingElse() { return 42; }
