#pragma once
// This client's side of its items (FileServerSide): the item cache, the remote thumbnail queue and
// the current server's frames. install() puts it in place once; the engine, the item cache and the
// thumbnail queue each call it from a static initialiser, so any program that links one of them
// has it before main.

class PellomarFileServerSide {
public:
    // Answers true, for use as a static initialiser.
    static bool install();
};
