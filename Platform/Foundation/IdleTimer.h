#pragma once
// The application's idle-timer switch: while disabled, the screen must not dim or lock for lack
// of touches. The application object of the interface layer reads and writes it here, so code
// below that layer can keep the screen awake too. Thread-safe.

namespace fnd {

class IdleTimer {
public:
    static bool isDisabled();
    static void setDisabled(bool disabled);
    static void resetForTesting() { setDisabled(false); }
};

} // namespace fnd
