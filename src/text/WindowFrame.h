#pragma once
// Everything one frame of window work needs, gathered by the message system.
namespace text {

struct MessageState;
struct WindowSettings;
struct TextEnv;
struct WindowGraphics;
class TextValues;
class WindowSounds;

struct WindowFrame {
    MessageState& state;
    const WindowSettings& settings;
    TextEnv& env;
    const WindowGraphics& graphics;
    TextValues& values;
    WindowSounds* sounds = nullptr;
};

} // namespace text
