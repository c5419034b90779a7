// The overlay's rules on their own: painting, hit test, readout and band.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <climits>
#include <vector>

#include "windows/OverlayRules.h"

namespace {

constexpr int kRed = 0x0000FF;
constexpr int kGreen = 0x00FF00;
constexpr int kBlue = 0xFF0000;

ActiveField Field(const char* name, int x, int y, int s, int v, int color = kRed) {
  ActiveField field;
  field.name = QString::fromUtf8(name);
  field.x = x;
  field.y = y;
  field.s = s;
  field.v = v;
  field.color = color;
  return field;
}

// One character a pixel: '.' the untouched background, R G B K the pure colours and black.
std::vector<std::string> Picture(const QImage& image) {
  std::vector<std::string> rows;
  for (int y = 0; y < image.height(); ++y) {
    std::string row;
    for (int x = 0; x < image.width(); ++x) {
      switch (image.pixel(x, y) & 0xFFFFFF) {
        case 0xFFFFFF:
          row += '.';
          break;
        case 0xFF0000:
          row += 'R';
          break;
        case 0x00FF00:
          row += 'G';
          break;
        case 0x0000FF:
          row += 'B';
          break;
        case 0x000000:
          row += 'K';
          break;
        default:
          row += '?';
      }
    }
    rows.push_back(row);
  }
  return rows;
}

struct PaintCase {
  const char* what;
  std::vector<ActiveField> fields;
  std::vector<std::string> expected;  // 6 x 4
  QPoint origin = {};                 // of the painted area in the desktop
  friend void PrintTo(const PaintCase& c, std::ostream* os) { *os << c.what; }
};

class PaintFieldsTest : public testing::TestWithParam<PaintCase> {};

TEST_P(PaintFieldsTest, PaintsExactlyTheCoveredPixels) {
  QImage image(6, 4, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  PaintFields(painter, QRect(GetParam().origin, image.size()), GetParam().fields);
  painter.end();
  EXPECT_EQ(Picture(image), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, PaintFieldsTest,
    testing::Values(
        PaintCase{"a 1 x 1 field is one pixel",
                  {Field("a", 2, 1, 1, 1)},
                  {"......", "..R...", "......", "......"}},
        PaintCase{"a 1 x 2 field is a column of two pixels",
                  {Field("a", 2, 1, 1, 2)},
                  {"......", "..R...", "..R...", "......"}},
        PaintCase{"the right and bottom edges are exclusive",
                  {Field("a", 1, 1, 3, 2)},
                  {"......", ".RRR..", ".RRR..", "......"}},
        PaintCase{"the stored colour is blue, green, red from the high byte down",
                  {Field("a", 0, 0, 2, 1, kBlue), Field("b", 0, 1, 2, 1, kGreen)},
                  {"BB....", "GG....", "......", "......"}},
        PaintCase{"a later field paints over an earlier one",
                  {Field("old", 0, 0, 4, 3, kGreen), Field("new", 2, 1, 3, 3, kBlue)},
                  {"GGGG..", "GGBBB.", "GGBBB.", "..BBB."}},
        PaintCase{"a nameless position reads as zeros and leaves a black pixel at the origin",
                  {ActiveField{}},
                  {"K.....", "......", "......", "......"}},
        PaintCase{"an extent below 1 with s + v under 3 still paints the one pixel",
                  {Field("a", 3, 2, -4, 2)},
                  {"......", "......", "...R..", "......"}},
        PaintCase{"no width paints nothing",
                  {Field("a", 1, 1, 0, 3)},
                  {"......", "......", "......", "......"}},
        PaintCase{"a reversed rectangle paints nothing",
                  {Field("a", 4, 0, -2, 6)},
                  {"......", "......", "......", "......"}},
        PaintCase{"a field reaching past the area is cut at its edges",
                  {Field("a", -2, 2, 5, INT_MAX)},
                  {"......", "......", "RRR...", "RRR..."}},
        PaintCase{"a field beyond the largest integer paints nothing",
                  {Field("a", INT_MAX - 1, 0, INT_MAX, 3), Field("b", 0, INT_MAX, 3, 3)},
                  {"......", "......", "......", "......"}},
        PaintCase{"an area of another screen left of and above the primary: fields where they lie",
                  {Field("a", -1000, -500, 2, 1), Field("b", -996, -498, 3, 5),
                   Field("on the primary", 0, 0, 5, 5)},
                  {"RR....", "......", "....RR", "....RR"},
                  {-1000, -500}}));

// A case that prints as what it tests.
template <class Expected>
struct PointCase {
  const char* what;
  QPoint pointer;
  Expected expected;
  friend void PrintTo(const PointCase& c, std::ostream* os) { *os << c.what; }
};
using HitCase = PointCase<QString>;

class FieldUnderTest : public testing::TestWithParam<HitCase> {};

TEST_P(FieldUnderTest, NamesTheNewestFieldUnderThePointer) {
  const std::vector<ActiveField> fields = {
      Field("Wide", 100, 10, 50, 20),   // columns 100..149, rows 10..29
      Field("Inner", 120, 20, 10, 10),  // newer, on top of Wide
      Field("Empty", 0, 0, 0, 40),      // never hit
      Field("Reversed", 300, 300, -10, -10), Field("Far", INT_MAX - 5, 0, 100, 5),
  };
  EXPECT_EQ(FieldUnder(fields, GetParam().pointer), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Points, FieldUnderTest,
    testing::Values(
        HitCase{"left edge column is in", {100, 10}, "Wide"},
        HitCase{"last column is in", {149, 15}, "Wide"},
        HitCase{"column x + s is out", {150, 15}, ""},
        HitCase{"column before x is out", {99, 15}, ""},
        HitCase{"last row is in", {110, 29}, "Wide"}, HitCase{"row y + v is out", {110, 30}, ""},
        HitCase{"the newer of two overlapping fields wins", {125, 25}, "Inner"},
        HitCase{"the older field where the newer one ends", {130, 25}, "Wide"},
        HitCase{"an empty field is never hit", {0, 5}, ""},
        HitCase{"a reversed field is never hit", {295, 295}, ""},
        HitCase{"an extent past the largest integer still counts", {INT_MAX - 1, 2}, "Far"}));

TEST(Readout, PointerTextPutsTheNameOnASecondLineEvenWhenEmpty) {
  EXPECT_EQ(PointerReadout({149, 15}, "Roh"), "149 : 15\nRoh");
  EXPECT_EQ(PointerReadout({0, 0}, ""), "0 : 0\n");
}

TEST(Readout, BandTextCountsBothEdgesWhicheverWayTheDragGoes) {
  EXPECT_EQ(BandReadout({40, 60}, {10, 20}), "40 : 60 ; 31 x 41");
  EXPECT_EQ(BandReadout({10, 20}, {40, 60}), "10 : 20 ; 31 x 41");
  EXPECT_EQ(BandReadout({7, 7}, {7, 7}), "7 : 7 ; 1 x 1");
}

using PlaceCase = PointCase<QPoint>;

class ReadoutPlaceTest : public testing::TestWithParam<PlaceCase> {};

TEST_P(ReadoutPlaceTest, KeepsTheReadoutOffTheClientEdges) {
  EXPECT_EQ(ReadoutPlace(GetParam().pointer, QSize(50, 30), QSize(800, 600)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Pointers, ReadoutPlaceTest,
    testing::Values(
        PlaceCase{"room right and below", {100, 100}, {105, 105}},
        PlaceCase{"one pixel short of the right edge stays right", {744, 100}, {749, 105}},
        PlaceCase{"exactly reaching the right edge goes left", {745, 100}, {690, 105}},
        PlaceCase{"one pixel short of the bottom stays below", {100, 564}, {105, 569}},
        PlaceCase{"exactly reaching the bottom goes above", {100, 565}, {105, 530}},
        PlaceCase{"the bottom right corner goes left and above", {799, 599}, {744, 564}}));

TEST(DragRectangle, IsTheSameWhicheverCornerTheDragStartsFrom) {
  const QRect expected(10, 20, 31, 41);
  EXPECT_EQ(DragRectangle({10, 20}, {40, 60}), expected);
  EXPECT_EQ(DragRectangle({40, 60}, {10, 20}), expected);
  EXPECT_EQ(DragRectangle({40, 20}, {10, 60}), expected);
  EXPECT_EQ(DragRectangle({10, 60}, {40, 20}), expected);
  EXPECT_EQ(DragRectangle({5, 9}, {5, 9}), QRect(5, 9, 1, 1));
}

// A picture in which no two neighbouring pixels share a colour, so that any stray change shows.
QImage Gradient() {
  QImage image(12, 10, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x * 20, y * 25, 255 - x * y));
  }
  return image;
}

void Band(QImage& image, QPoint a, QPoint b) {
  QPainter painter(&image);
  DrawBand(painter, BandRectangle(a, b));
}

// 'x' where the band inverted the pixel, '.' where it left it as it was, '?' for anything else.
std::vector<std::string> Changes(const QImage& before, const QImage& after) {
  std::vector<std::string> rows;
  for (int y = 0; y < before.height(); ++y) {
    std::string row;
    for (int x = 0; x < before.width(); ++x) {
      const QRgb was = before.pixel(x, y) & 0xFFFFFF;
      const QRgb is = after.pixel(x, y) & 0xFFFFFF;
      row += is == was ? '.' : is == (~was & 0xFFFFFF) ? 'x' : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

TEST(Band, InvertsEveryOtherPixelOfTheOutlineLeavingOutTheLargerColumnAndRow) {
  const std::vector<std::string> expected = {"............",  //
                                             ".x.x.x......",  //
                                             "............",  //
                                             ".x...x......",  //
                                             "..x.x.......",  //
                                             "............",  //
                                             "............", "............",
                                             "............", "............"};
  for (const auto& [a, b] : {std::pair{QPoint(1, 1), QPoint(6, 5)},
                             {QPoint(6, 5), QPoint(1, 1)},
                             {QPoint(1, 5), QPoint(6, 1)}}) {
    QImage image = Gradient();
    Band(image, a, b);
    EXPECT_EQ(Changes(Gradient(), image), expected);
  }
}

TEST(Band, ALineOnePixelThickIsInvertedOnceNotTwice) {
  QImage image = Gradient();
  Band(image, {2, 3}, {9, 4});
  EXPECT_EQ(Changes(Gradient(), image)[3], "...x.x.x....");
  image = Gradient();
  Band(image, {4, 1}, {5, 8});
  std::string column;
  for (const std::string& row : Changes(Gradient(), image)) column += row[4];
  EXPECT_EQ(column, "..x.x.x...");
}

TEST(Band, CornersSharingAColumnOrARowDrawNothing) {
  for (const auto& [a, b] : {std::pair{QPoint(3, 1), QPoint(3, 8)},
                             {QPoint(1, 4), QPoint(9, 4)},
                             {QPoint(5, 5), QPoint(5, 5)}}) {
    QImage image = Gradient();
    Band(image, a, b);
    EXPECT_EQ(image, Gradient());
  }
}

TEST(Band, DrawingTheSameBandTwiceRestoresThePictureExactly) {
  for (const auto& [a, b] : {std::pair{QPoint(0, 0), QPoint(12, 10)},
                             {QPoint(11, 9), QPoint(2, 2)},
                             {QPoint(3, 7), QPoint(4, 1)},
                             {QPoint(-5, -5), QPoint(8, 8)}}) {
    QImage image = Gradient();
    Band(image, a, b);
    EXPECT_NE(image, Gradient());
    Band(image, a, b);
    EXPECT_EQ(image, Gradient());
  }
}

}  // namespace
