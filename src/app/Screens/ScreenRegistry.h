#pragma once

// Registers every screen class of the app under its screen name.
class ScreenRegistry {
public:
    static void registerAll();
    static bool hasRegistrations();
};
