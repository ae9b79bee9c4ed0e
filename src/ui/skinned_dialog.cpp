/*
 * Creates, hides and destroys a dialog's window and paints its background, labels and frame.
 * Creation puts the window on the front-window list, which lets tooltips show while it is in the
 * foreground, and destruction takes it off again. A close request only switches the owner's toggle
 * off.
 */
#include "ui/skinned_dialog.h"

#include "ui/frame.h"
#include "ui/texture.h"
#include "ui/tooltip.h"

int create_skinned_dialog(SkinnedDialog& dialog, platform::WindowHost& host,
                          platform::Window owner, const char* class_name, int width, int height,
                          bool visible) {
  dialog.host = &host;
  // Half the leftover space goes on each side: 400 wide on a 1920 screen starts at x = 760.
  platform::WindowSpec shape =
      window_spec(platform::WindowKind::tool, class_name, owner,
                  (host.metric(platform::Metric::full_screen_width) - width) / 2,
                  (host.metric(platform::Metric::full_screen_height) - height) / 2, width, height);
  shape.visible = visible;
  if (host.create_window(shape, &dialog) == nullptr) return -1;
  add_front_window(dialog.window);
  return 0;
}

void destroy_skinned_dialog(SkinnedDialog& dialog) {
  if (dialog.host != nullptr && dialog.window != nullptr) {
    // Leaves the list while dialog.window still holds the handle.
    remove_front_window(dialog.window);
    dialog.host->destroy_window(dialog.window);
  }
  dialog.window = nullptr;
}

void hide_skinned_dialog(SkinnedDialog& dialog) {
  if (dialog.host == nullptr) return;
  // Read before hiding; afterwards it would be false and closed would not run.
  const bool shown = dialog.host->is_visible(dialog.window);
  dialog.host->show_window(dialog.window, platform::show::hide);
  if (shown) dialog.closed();
}

void switch_dialog_toggle_off(SkinnedDialog& dialog) {
  if (dialog.toggle != nullptr) switch_button_off(*dialog.toggle);
}

bool SkinnedDialog::on_close() {
  switch_dialog_toggle_off(*this);
  return true;
}

void SkinnedDialog::on_paint(Canvas& canvas) {
  paint_background(canvas, host->client_rect(window), 0, 0);
  paint_labels(canvas);
}

void SkinnedDialog::on_paint_frame(Canvas& canvas, int width, int height, bool active) {
  draw_frame(canvas, {0, 0, width, height}, frame_style, active, frame_metrics(*host));
}
