/*
 * Checks how a list of columns becomes a printed listing, first as a layout and then as finished
 * pages. layoutListing takes the columns and an open data set and settles the orientation, the
 * place and alignment of the columns that fit and the indexes of those left out. listingReport
 * takes the same inputs, and its build() gives pages in which the tests look up texts and compare
 * boxes in millimetres.
 */
#include <gtest/gtest.h>

#include "tests/platform/reports/Fixtures.h"
#include "platform/reports/Listing.h"

using namespace reports;

namespace {
std::vector<ListingColumn> columnsMm(std::initializer_list<double> widths) {
  std::vector<ListingColumn> out;
  int i = 0;
  for (double w : widths) out.push_back({QString("C%1").arg(i++), "CODIGO", w});
  return out;
}
// Gives indexes into the list handed to layoutListing, so a jump in the numbers shows a skipped
// column: {0, 1, 2, 3, 5} means column 4 was left out.
std::vector<int> placedIndexes(const ListingLayout& l) {
  std::vector<int> out;
  for (const auto& p : l.placed) out.push_back(p.column);
  return out;
}
}  // namespace

TEST(Listing, PortraitLandscapeAndOmittedColumns) {
  auto ds = sampleRows(3);
  const double gap = pixelsToMm(10), first = pixelsToMm(1);
  struct Case {
    const char* name;
    std::vector<ListingColumn> columns;
    Orientation orientation;
    std::vector<int> placed, omitted;
  } cases[] = {
      {"fits portrait", columnsMm({60, 60, 60}), Orientation::Portrait, {0, 1, 2}, {}},
      {"turns landscape", columnsMm({60, 60, 60, 60}), Orientation::Landscape, {0, 1, 2, 3}, {}},
      // 5 x 60 + gaps passes 277: the fifth is left out, a narrow later one still fits.
      {"omits what does not fit",
       columnsMm({60, 60, 60, 60, 60, 10, 30}),
       Orientation::Landscape,
       {0, 1, 2, 3, 5},
       {4, 6}},
      {"column wider than the page", columnsMm({300, 20}), Orientation::Landscape, {1}, {0}},
  };
  // Three columns of 60 take 180 mm plus two gaps and fit the 190 mm of portrait; four need
  // landscape. In the third case 240 + 10 is taken when the 30 comes, and 280 passes 277 even
  // without gaps. In the last case the 20 alone would fit portrait, but the omitted column still
  // counts for the orientation.
  for (const Case& c : cases) {
    const ListingLayout l = layoutListing(c.columns, ds.get());
    EXPECT_EQ(l.orientation, c.orientation) << c.name;
    EXPECT_EQ(placedIndexes(l), c.placed) << c.name;
    EXPECT_EQ(l.omitted, c.omitted) << c.name;
  }
  // Each column a gap after the last one's right edge.
  const ListingLayout l = layoutListing(columnsMm({60, 60}), ds.get());
  // Positions start one pixel into the content; the page margin is not part of them.
  EXPECT_DOUBLE_EQ(l.placed[0].left, first);
  EXPECT_DOUBLE_EQ(l.placed[1].left, first + 60 + gap);
  // No data set: nothing placed.
  EXPECT_TRUE(layoutListing(columnsMm({60}), nullptr).placed.empty());
}

TEST(Listing, AlignmentByFieldType) {
  auto ds = sampleRows(1);
  // The fourth column's own alignment wins over the right alignment of a Float field. The fifth
  // names a field the data set lacks: it is still placed, left-aligned, with field -1.
  std::vector<ListingColumn> cols{{"Código", "CODIGO", 20},
                                  {"Valor", "VALOR", 20},
                                  {"Emissão", "EMISSAO", 20},
                                  {"Forçado", "VALOR", 20, 0, HAlign::Left},
                                  {"Sem campo", "NAO_EXISTE", 20}};
  const ListingLayout l = layoutListing(cols, ds.get());
  ASSERT_EQ(l.placed.size(), 5u);
  const HAlign expected[] = {HAlign::Left, HAlign::Right, HAlign::Center, HAlign::Left,
                             HAlign::Left};
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(l.placed[i].align, expected[i]) << i;
  EXPECT_EQ(l.placed[4].field, -1);
  // Widths in characters follow the detail font.
  const ListingLayout chars =
      layoutListing({{"A", "CODIGO", 0, 10}, {"B", "CODIGO", 0, 20}}, ds.get());
  // With a width of 0 mm the character count decides. Only the ratio is compared, as the absolute
  // width depends on the font.
  EXPECT_NEAR(chars.placed[1].width, 2 * chars.placed[0].width, 1e-9);
}

TEST(Listing, FrameLabelsAndTextsOnThePages) {
  auto ds = sampleRows(100);
  ListingOptions o;
  o.frame.title = "Notas de Entrada";
  o.printedAt = QDateTime(QDate(2024, 2, 3), QTime(4, 5, 6));
  // Bytes that are no image are refused and leave the logo null; the report still builds.
  EXPECT_FALSE(o.frame.setLogo("isto não é uma imagem"));
  EXPECT_TRUE(o.frame.logo.isNull());
  std::vector<ListingColumn> cols{{"Código", "CODIGO", 30}, {"Valor", "VALOR", 30}};
  ListingLayout layout;
  const Document doc = listingReport(cols, ds.get(), o, &layout).build();
  ASSERT_GT(doc.pageCount(), 1);
  for (int i = 0; i < doc.pageCount(); ++i) {
    const Page& p = doc.pages[size_t(i)];
    SCOPED_TRACE(i);
    EXPECT_NE(p.findText("Notas de Entrada"), nullptr);
    EXPECT_NE(p.findText("ZORVA - Sistemas Corporativos"), nullptr);
    EXPECT_NE(p.findText("Emissão:"), nullptr);
    EXPECT_NE(p.findText("03/02/2024 04:05:06"), nullptr);
    EXPECT_NE(p.findText("Página:"), nullptr);
    const TextItem* n = p.findText(QString::number(i + 1));
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->halign, HAlign::Right);
    // VALOR cells are right-aligned too, so the edge at 210 - 10 = 200 mm is what ties the number
    // to the footer.
    EXPECT_NEAR(n->box.right(), 200, 1e-9);    // right edge of the portrait content
    EXPECT_NE(p.findText("Código"), nullptr);  // column header on every page
  }
  // Values under their labels, numbers right-aligned in pt-BR display text.
  const Page& p1 = doc.pages[0];
  const TextItem* label = p1.findText("Valor");
  const TextItem* value = p1.findText("1,5");
  ASSERT_TRUE(label && value);
  EXPECT_DOUBLE_EQ(label->box.left(), value->box.left());
  EXPECT_EQ(value->halign, HAlign::Right);
  EXPECT_GT(value->box.top(), label->box.bottom());
  EXPECT_NE(p1.findText("0000"), nullptr);  // leading zeros of a text column kept

  // Landscape: the footer follows the wider page.
  std::vector<ListingColumn> wide(5, ListingColumn{"X", "CODIGO", 50});
  const Document land = listingReport(wide, ds.get(), o).build();
  // Five columns of 50 mm need over 250, too wide for portrait, so the number ends at 297 - 10 =
  // 287.
  EXPECT_EQ(land.pages[0].setup.orientation, Orientation::Landscape);
  EXPECT_NEAR(land.pages[0].findText("1")->box.right(), 287, 1e-9);

  // No rows: no pages.
  auto empty = sampleRows(0);
  EXPECT_TRUE(listingReport(cols, empty.get(), o).build().isEmpty());
}
