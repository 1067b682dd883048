/*
 * Draws a grid of level cells into one in-memory Cairo picture and saves it as a PNG.
 * WriteContactSheet works out the picture's size from the number of levels, then fills the cells
 * left to right and top to bottom. A level's frames are loaded on its turn and freed before the
 * next, so full-size frames do not pile up. The file is written after the last cell, and an
 * unreadable frame returns before that point.
 */
#include "tools/level_sheet/contact_sheet.h"

#include <cairo.h>

#include <algorithm>
#include <memory>

namespace level_sheet {

namespace {

// 1080 x 1920 frames at a fifth of their size.
constexpr int kThumbWidth = 1080 / 5;
constexpr int kThumbHeight = 1920 / 5;
constexpr int kGap = 8;
constexpr int kPerRow = 5;
constexpr int kMargin = 24;
constexpr int kTitleHeight = 48;
constexpr int kLabelHeight = 44;
constexpr int kCaptionHeight = 22;
// Two thumbnails and their gap make a cell 2 * 216 + 8 = 440 wide; label, thumbnail and caption
// make it 44 + 384 + 22 = 450 high.
constexpr int kCellWidth = 2 * kThumbWidth + kGap;
constexpr int kCellHeight = kLabelHeight + kThumbHeight + kCaptionHeight;

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// Cairo gives back an error surface, not null, when the file cannot be read, so the caller has to
// ask for its status.
Surface ReadPng(const std::filesystem::path& file) {
  return Surface(cairo_image_surface_create_from_png(file.c_str()), cairo_surface_destroy);
}

// (x, y) is the left end of the baseline, not a top corner; the colour is the source the caller
// set last.
void Text(cairo_t* cr, double x, double y, double size, bool bold, const std::string& text) {
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  cairo_move_to(cr, x, y);
  cairo_show_text(cr, text.c_str());
}

void Thumb(cairo_t* cr, cairo_surface_t* frame, double x, double y) {
  cairo_save(cr);
  cairo_rectangle(cr, x, y, kThumbWidth, kThumbHeight);
  cairo_clip(cr);
  if (frame) {
    // Move first, then scale, so that x and y stay in sheet pixels. A 1080-wide frame is scaled by
    // 216 / 1080 = 0.2.
    cairo_translate(cr, x, y);
    cairo_scale(cr, kThumbWidth / static_cast<double>(cairo_image_surface_get_width(frame)),
                kThumbHeight / static_cast<double>(cairo_image_surface_get_height(frame)));
    cairo_set_source_surface(cr, frame, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
  } else {
    cairo_set_source_rgb(cr, 0.55, 0.55, 0.55);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    Text(cr, x + 70, y + kThumbHeight / 2.0, 18, true, "no win");
  }
  cairo_restore(cr);
  cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
  cairo_set_line_width(cr, 1);
  // The half pixel centres the one-pixel line on the box's outermost pixels; on a whole coordinate
  // it would smear over two.
  cairo_rectangle(cr, x + 0.5, y + 0.5, kThumbWidth - 1, kThumbHeight - 1);
  cairo_stroke(cr);
}

}  // namespace

bool WriteContactSheet(const std::string& title, const std::vector<SheetLevel>& levels,
                       const std::filesystem::path& out, std::string& error) {
  const int count = static_cast<int>(levels.size());
  const int columns = std::clamp(count, 1, kPerRow);
  // Seven levels need (7 + 4) / 5 = 2 rows; an empty list still gets room for one cell.
  const int rows = std::max(1, (count + kPerRow - 1) / kPerRow);
  const int width = 2 * kMargin + columns * kCellWidth + (columns - 1) * kMargin;
  const int height = 2 * kMargin + kTitleHeight + rows * kCellHeight + (rows - 1) * kMargin;
  const Surface sheet(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height),
                      cairo_surface_destroy);
  const std::unique_ptr<cairo_t, decltype(&cairo_destroy)> context(cairo_create(sheet.get()),
                                                                   cairo_destroy);
  cairo_t* cr = context.get();
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0.1, 0.1, 0.15);
  Text(cr, kMargin, kMargin + 30, 30, true, title);

  for (int i = 0; i < count; ++i) {
    const SheetLevel& level = levels[i];
    const double x = kMargin + (i % kPerRow) * (kCellWidth + kMargin);
    const double y = kMargin + kTitleHeight + (i / kPerRow) * (kCellHeight + kMargin);
    const Surface start = ReadPng(level.start);
    if (cairo_surface_status(start.get()) != CAIRO_STATUS_SUCCESS) {
      error = level.start.string() + ": cannot be read as a PNG";
      return false;
    }
    // Stays null for a level without a win, which Thumb draws as a grey box.
    Surface win(nullptr, cairo_surface_destroy);
    if (!level.win.empty()) {
      win = ReadPng(level.win);
      if (cairo_surface_status(win.get()) != CAIRO_STATUS_SUCCESS) {
        error = level.win.string() + ": cannot be read as a PNG";
        return false;
      }
    }
    // Clipped so that a long design note ends at the cell's edge and does not run into its
    // neighbour.
    cairo_save(cr);
    cairo_rectangle(cr, x, y, kCellWidth, kLabelHeight);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.15);
    Text(cr, x, y + 18, 17, true, "Level " + std::to_string(level.level));
    cairo_set_source_rgb(cr, 0.3, 0.3, 0.35);
    Text(cr, x, y + 37, 12, false, level.design);
    cairo_restore(cr);
    Thumb(cr, start.get(), x, y + kLabelHeight);
    Thumb(cr, win.get(), x + kThumbWidth + kGap, y + kLabelHeight);
    cairo_set_source_rgb(cr, 0.3, 0.3, 0.35);
    const double captionY = y + kLabelHeight + kThumbHeight + 16;
    Text(cr, x, captionY, 12, false, "start");
    Text(cr, x + kThumbWidth + kGap, captionY, 12, false, "win");
  }
  cairo_surface_flush(sheet.get());
  if (cairo_surface_write_to_png(sheet.get(), out.c_str()) != CAIRO_STATUS_SUCCESS) {
    error = out.string() + ": the sheet cannot be written";
    return false;
  }
  return true;
}

}  // namespace level_sheet
