// The self-drawn window frame: five shaded bands (purple on the left and
// top-left, yellow on the right), the title word of the frame style and, for
// the main window, the minimise and close marks. An inactive frame is drawn
// with every colour divided by 3.
#pragma once
#include "platform/window_host.h"
#include "ui/artwork.h"
#include "base/canvas.h"

// The system sizes the frame takes its band thickness from.
struct FrameMetrics {
  int frame_width;           // SM_CXFRAME: thickness of the left and right bands
  int frame_height;          // SM_CYFRAME: band under the title and bottom band, plus 1
  int menu_height;           // SM_CYMENU: title band of style 0
  int small_caption_height;  // SM_CYSMCAPTION: title band of styles 1 to 5 (and above)
};

FrameMetrics frame_metrics(const platform::WindowHost& host);

// Frame styles: which window's title band and title word.
constexpr int kFrameMain = 0;       // Vorlix, plus the minimise and close marks
constexpr int kFrameServers = 1;    // Servidores
constexpr int kFrameContacts = 2;   // Contactos
constexpr int kFrameMessages = 3;   // Mensajes (tray and status bar)
constexpr int kFrameConfig = 4;     // Configuración
constexpr int kFrameGroups = 5;     // Gestión de grupos

// The title word of a style (ui/artwork.h); nullptr above 5.
const InkArt* frame_title_artwork(int style);

// Height of the title band for a style.
int frame_title_height(int style, const FrameMetrics& metrics);

// Paints the whole frame of a window. rect is the window rectangle moved
// to (0, 0); the canvas covers the whole window.
void draw_frame(Canvas& canvas, const platform::Rect& rect, int style, bool active,
                const FrameMetrics& metrics);

// The purple/yellow split column of a horizontally shaded row y (window
// row) of a band from left to right.
int frame_split_column(int y, int left, int right);
