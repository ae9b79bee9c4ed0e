// A plain visible top-level window that tests put controls into.
#pragma once
#include "platform/window_host.h"

struct TestParent final : platform::WindowHandler {
  // Opens the window at the screen's corner; nullptr on failure.
  platform::Window open(platform::WindowHost& host, int width = 300, int height = 200) {
    platform::WindowSpec shape;
    shape.class_name = "VorlixTestParent";
    shape.width = width;
    shape.height = height;
    shape.visible = true;
    return host.create_window(shape, this);
  }
};
