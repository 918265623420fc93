#pragma once
// Which edition of the application this build is. Screens that differ between the two editions
// ask here; this build is always the vault.

class Version {
public:
    static bool isTamblor() { return true; }
    static bool isCorvelle() { return false; }
};
