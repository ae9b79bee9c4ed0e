#include "ui/artwork.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Size {
  int width;
  int height;
};

// The sizes the windows place each piece of artwork at.
const std::map<std::string, Size> kExpectedImages = {
    {"kLabelCaracteres", {71, 10}},     {"kLabelSubmensajes", {85, 15}},
    {"kLabelEnviar", {44, 10}},         {"kLabelNombreContacto", {143, 11}},
    {"kLabelTelefono", {56, 15}},       {"kButtonSend", {42, 22}},
    {"kButtonAddContact", {32, 17}},    {"kButtonServers", {32, 17}},
    {"kButtonAgenda", {32, 17}},        {"kButtonTray", {32, 17}},
    {"kButtonHelp", {32, 17}},          {"kButtonCompact", {32, 18}},
    {"kButtonConfirmation", {32, 18}},  {"kButtonLog", {32, 18}},
    {"kButtonStatusBar", {32, 18}},     {"kButtonConfigure", {42, 22}},
    {"kButtonRetry", {42, 23}},         {"kButtonGroups", {61, 17}},
    {"kLabelGrupo", {40, 14}},          {"kLabelFirma", {40, 10}},
    {"kLabelNumerar", {196, 15}},       {"kLabelInvertir", {188, 15}},
    {"kLabelProxySwitch", {179, 15}},   {"kLabelProxyHost", {123, 15}},
    {"kLabelProxyPort", {113, 15}},     {"kButtonSwitch", {32, 17}},
    {"kButtonDiscard", {42, 22}},       {"kButtonAccept", {42, 22}},
};

const std::map<std::string, Size> kExpectedInkArt = {
    {"kTitleMainWindow", {101, 14}},    {"kTitleServers", {81, 11}},
    {"kTitleContacts", {75, 11}},       {"kTitleMessages", {72, 13}},
    {"kTitleConfiguration", {99, 16}},  {"kTitleGroups", {123, 15}},
    {"kFrameCloseMinimize", {19, 9}},
};

TEST(Artwork, EveryImageIsStoredWhole) {
  std::map<std::string, Size> found;
  for (int i = 0; i < kImageCatalogueSize; ++i) {
    const ImageEntry& entry = kImageCatalogue[i];
    const Image& image = *entry.image;
    SCOPED_TRACE(entry.name);
    EXPECT_EQ(entry.stored_pixels, image.width * image.height);
    found[entry.name] = {image.width, image.height};
  }
  ASSERT_EQ(found.size(), kExpectedImages.size());
  for (const auto& [name, size] : kExpectedImages) {
    ASSERT_EQ(found.count(name), 1u) << name;
    EXPECT_EQ(found[name].width, size.width) << name;
    EXPECT_EQ(found[name].height, size.height) << name;
  }
  // Spot checks that the names bind to the right data.
  EXPECT_EQ(kButtonSend.width, 42);
  EXPECT_EQ(kLabelTelefono.height, 15);
}

TEST(Artwork, EveryInkArtIsStoredWholeAsZerosAndOnes) {
  std::map<std::string, Size> found;
  for (int i = 0; i < kInkArtCatalogueSize; ++i) {
    const InkArtEntry& entry = kInkArtCatalogue[i];
    const InkArt& art = *entry.art;
    SCOPED_TRACE(entry.name);
    EXPECT_EQ(entry.stored_pixels, art.width * art.height);
    int ink = 0;
    for (int k = 0; k < art.width * art.height; ++k) {
      ASSERT_LE(art.bits[k], 1);
      ink += art.bits[k];
    }
    EXPECT_GT(ink, 0);
    found[entry.name] = {art.width, art.height};
  }
  ASSERT_EQ(found.size(), kExpectedInkArt.size());
  for (const auto& [name, size] : kExpectedInkArt) {
    ASSERT_EQ(found.count(name), 1u) << name;
    EXPECT_EQ(found[name].width, size.width) << name;
    EXPECT_EQ(found[name].height, size.height) << name;
  }
}

// Every image shows on the window's background: it has both transparent and
// visible pixels, and the oval faces leave their corners transparent.
TEST(Artwork, ImagesMixTransparentAndVisiblePixels) {
  for (int i = 0; i < kImageCatalogueSize; ++i) {
    const Image& image = *kImageCatalogue[i].image;
    const std::string name = kImageCatalogue[i].name;
    SCOPED_TRACE(name);
    const int w = image.width;
    const int h = image.height;
    if (name.rfind("kButton", 0) == 0) {
      EXPECT_EQ(image.pixels[0], IMAGE_KEY_COLOUR);
      EXPECT_EQ(image.pixels[w - 1], IMAGE_KEY_COLOUR);
      EXPECT_EQ(image.pixels[(h - 1) * w], IMAGE_KEY_COLOUR);
      EXPECT_EQ(image.pixels[h * w - 1], IMAGE_KEY_COLOUR);
    }
    int drawn = 0;
    for (int k = 0; k < w * h; ++k) drawn += image.pixels[k] != IMAGE_KEY_COLOUR;
    EXPECT_GT(drawn, w * h / 20);
    EXPECT_LT(drawn, w * h);
  }
}

// The option switch carries its lamp, which lights up in the pressed look.
TEST(Artwork, SwitchLampLightsUpWhenPressed) {
  const Colour lamp = rgb(219, 184, 212);
  int lamp_pixels = 0;
  for (int k = 0; k < kButtonSwitch.width * kButtonSwitch.height; ++k) {
    lamp_pixels += kButtonSwitch.pixels[k] == lamp;
  }
  EXPECT_GE(lamp_pixels, 20);
  MemoryCanvas canvas(kButtonSwitch.width + 1, kButtonSwitch.height + 1);
  draw_image(canvas, 0, 0, kButtonSwitch, true);
  // The lamp sits at the face's centre.
  EXPECT_EQ(canvas.pixel(kButtonSwitch.width / 2 + 1, kButtonSwitch.height / 2 + 1),
            rgb(219, 255, 53));
}

// Button faces keep their purple oval in the pressed look: only the
// light icon turns green.
TEST(Artwork, ButtonOvalsStayPurpleWhenPressed) {
  for (int i = 0; i < kImageCatalogueSize; ++i) {
    const std::string name = kImageCatalogue[i].name;
    if (name.rfind("kButton", 0) != 0) continue;
    const Image& image = *kImageCatalogue[i].image;
    SCOPED_TRACE(name);
    // The pixel just inside the left end of the oval's middle row.
    const int row = image.height / 2;
    int column = 0;
    const Colour* pixels = image.pixels + (image.height - 1 - row) * image.width;
    while (column < image.width && pixels[column] == IMAGE_KEY_COLOUR) ++column;
    ASSERT_LT(column + 2, image.width);
    const Colour body = pressed_colour(pixels[column + 2]);
    EXPECT_LE(green_of(body), 40);
    EXPECT_GT(blue_of(body), green_of(body));
  }
}

bool is_button(const std::string& name) { return name.rfind("kButton", 0) == 0; }

// The pressed look gives a pixel of green at most 32 eight more green and
// keeps its red and blue, so the face's purples stay purple (green at most
// 40). Every other pixel must be exactly the lit icon, the ink or the lamp
// as the rule turns them: a blend of icon and face would come out brown or
// olive there.
TEST(Artwork, PressedFacesShowOnlyPurpleAndTheLitIcon) {
  const Colour lit_ink = rgb(216, 255, 63);
  const Colour lit_lamp = rgb(219, 255, 53);
  const Colour untouched = rgb(0, 0, 255);
  for (int i = 0; i < kImageCatalogueSize; ++i) {
    const std::string name = kImageCatalogue[i].name;
    if (!is_button(name)) continue;
    const Image& image = *kImageCatalogue[i].image;
    SCOPED_TRACE(name);
    MemoryCanvas canvas(image.width + 1, image.height + 1, untouched);
    draw_image(canvas, 0, 0, image, true);
    int lit = 0;
    int fringe = 0;
    for (int y = 0; y < canvas.height(); ++y) {
      for (int x = 0; x < canvas.width(); ++x) {
        const Colour c = canvas.pixel(x, y);
        if (c == untouched || green_of(c) <= 40) continue;
        if (c == lit_ink || c == lit_lamp) {
          ++lit;
        } else if (++fringe <= 3) {
          ADD_FAILURE() << "(" << x << ", " << y << ") is " << red_of(c) << ", " << green_of(c)
                        << ", " << blue_of(c);
        }
      }
    }
    EXPECT_EQ(fringe, 0);
    EXPECT_GT(lit, 20);
  }
}

// Face pixels the icon encloses (its counters and holes): those that no
// path of face pixels joins to the image's border. Icon pixels are the ones
// the pressed look lights (green above 32).
int enclosed_face_pixels(const Image& image) {
  const int w = image.width;
  const int h = image.height;
  std::vector<char> reached(static_cast<std::size_t>(w) * h, 0);
  std::vector<int> todo;
  auto face = [&](int x, int y) {
    const Colour c = image.pixels[(h - 1 - y) * w + x];
    return c == IMAGE_KEY_COLOUR || green_of(c) <= 32;
  };
  auto visit = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= w || y >= h || reached[y * w + x] || !face(x, y)) return;
    reached[y * w + x] = 1;
    todo.push_back(y * w + x);
  };
  for (int x = 0; x < w; ++x) {
    visit(x, 0);
    visit(x, h - 1);
  }
  for (int y = 0; y < h; ++y) {
    visit(0, y);
    visit(w - 1, y);
  }
  while (!todo.empty()) {
    const int at = todo.back();
    todo.pop_back();
    const int x = at % w;
    const int y = at / w;
    visit(x - 1, y);
    visit(x + 1, y);
    visit(x, y - 1);
    visit(x, y + 1);
  }
  int enclosed = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) enclosed += face(x, y) && !reached[y * w + x];
  }
  return enclosed;
}

// Icons whose shape has a hole keep it open: the counter of the A (help),
// the o and g of the log, the gear's hub.
TEST(Artwork, CountersAndHolesStayOpen) {
  struct Case {
    const Image* image;
    const char* what;
    int at_least;
  };
  const Case cases[] = {
      {&kButtonHelp, "A", 6},
      {&kButtonLog, "Log", 8},
      {&kButtonConfigure, "gear", 12},
  };
  for (const Case& k : cases) {
    EXPECT_GE(enclosed_face_pixels(*k.image), k.at_least) << k.what;
  }
}

TEST(Artwork, CloseAndMinimiseMarksAreAsDrawn) {
  const char* rows[9] = {
      "...................", "...........##....##", "............##..##.",
      ".............####..", "..............##...", ".............####..",
      "............##..##.", "######.....##....##", "######.............",
  };
  ASSERT_EQ(kFrameCloseMinimize.width, 19);
  ASSERT_EQ(kFrameCloseMinimize.height, 9);
  for (int i = 0; i < 9; ++i) {
    for (int j = 0; j < 19; ++j) {
      EXPECT_EQ(kFrameCloseMinimize.bits[i * 19 + j], rows[i][j] == '#' ? 1 : 0) << i << "," << j;
    }
  }
}

std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The committed pixel data is what the generator makes from its sources.
TEST(Artwork, GeneratedDataIsUpToDate) {
  if (std::system("python3 -c pass > /dev/null 2>&1") != 0) {
    GTEST_SKIP() << "python3 is not available";
  }
  const std::string source = VORLIX_SOURCE_DIR;
  const std::string output = std::string(VORLIX_BINARY_DIR) + "/artwork_data_check.cpp";
  const std::string command =
      "python3 " + source + "/tools/artwork/make_artwork.py " + output;
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::string fresh = read_all(output);
  const std::string committed = read_all(source + "/src/ui/artwork_data.cpp");
  std::remove(output.c_str());
  ASSERT_FALSE(fresh.empty());
  EXPECT_TRUE(fresh == committed)
      << "src/ui/artwork_data.cpp is stale: run python3 tools/artwork/make_artwork.py "
         "src/ui/artwork_data.cpp";
}

}  // namespace
