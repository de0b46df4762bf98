#include "core/document/FilterDraft.h"

#include "TestSupport.h"
#include "core/design/Design.h"
#include "core/design/DesignedFilter.h"
#include "core/document/Codes.h"
#include "core/document/StageTypes.h"
#include "core/document/TransferFile.h"

#include <gtest/gtest.h>

#include <QDir>

#include <cmath>

namespace {

// The header boxes exactly as the draft filled them, and the combo boxes
// showing the header's codes.
HeaderInput Untouched(const FilterDraft& draft, const QString& form, const QString& response) {
  return {form, response, draft.headerTexts};
}

Filter Designed(double rtype, double ftype, double f, double fb, double ap, double as, double ws) {
  DesignHeader header{static_cast<int>(rtype), static_cast<int>(ftype), f, fb, ap, as, ws};
  const design::DesignResult result = design::Design(
      RequestOf(header, *design::ApproximationOfCode(rtype), *design::DesignFormOfCode(ftype), 0));
  EXPECT_TRUE(result.ok()) << result.message;
  return DesignedFilter(header, result);
}

}  // namespace

// A filter that goes through the draft untouched comes back with every
// digit: the example files, and designs whose values have no short decimal
// form at all.
TEST(FilterDraftTest, AnUntouchedDraftCommitsEveryDigit) {
  std::vector<Filter> filters;
  for (const QString& name :
       QDir(QStringLiteral(KESTO_EXAMPLES_DIR)).entryList({QStringLiteral("*.csv")}, QDir::Files)) {
    const TransferFileContent content =
        ReadTransferFile(QStringLiteral(KESTO_EXAMPLES_DIR "/") + name);
    ASSERT_TRUE(content.ok) << name.toStdString();
    filters.push_back(content.filter);
  }
  ASSERT_GE(filters.size(), 2u);
  filters.push_back(Designed(1, 3, 1009.40217875526, 123.456789, 0.5, 40, 3));
  filters.push_back(Designed(4, 4, 1000, 100, 0.5, 40, 3));
  filters.push_back(Designed(2, 1, 1234.5678901, 0, 3.01029995663981, 30.1072386539177, 2));
  filters.push_back(Designed(5, 2, 1e-3, 0, 1, 6, 3));

  for (const Filter& filter : filters) {
    FilterDraft draft = FilterDraft::Of(filter);
    // What the grid shows is rounded; what it commits is not.
    const FilterHeader& h = filter.header;
    const Filter committed =
        draft.Commit(Untouched(draft, TextOfCode(FilterFormItems(), CodeOfCell(h.ftype)),
                               TextOfCode(ResponseTypeItems(), CodeOfCell(h.rtype))));
    Filter expected = filter;
    // The hidden Q of a first-order stage and fn of any stage but the TZF
    // are not shown and commit as 0, as the grid always did.
    // Order is recounted from the stages.
    int order = 0;
    for (Stage& stage : expected.stages) {
      if (!ElementUsesQ(CodeOfCell(stage.type))) stage.q = 0;
      if (!ElementUsesFn(CodeOfCell(stage.type))) stage.fn = 0;
      order += StageOrder(CodeOfCell(stage.type));
    }
    expected.header.order = order;
    if (FilterFormHasCornerFrequency(CodeOfCell(h.ftype))) expected.header.fb = 0;
    EXPECT_EQ(committed, expected);
  }
}

// A box the user typed into is read as typed, with every digit typed; one
// left as it was filled keeps its exact value, also when other boxes change.
TEST(FilterDraftTest, TypedBoxesAreReadAsTypedAndTheOthersKeepTheirValues) {
  Filter filter;
  filter.header = {2, 1, 1, 1009.40217875526, 0, 3.01029995663981, 30.1072386539177, 2};
  filter.stages = {{3, 1, 1000.123456789, 0.618033988749895, 0}};
  FilterDraft draft = FilterDraft::Of(filter);
  EXPECT_EQ(draft.headerTexts.ap, QStringLiteral("  3.0103"));
  EXPECT_EQ(draft.headerTexts.fo, QStringLiteral("  1.00940k"));

  const struct {
    const char* what;
    QString HeaderTexts::*box;
    QString typed;
    double FilterHeader::*field;
    double expected;
  } cases[] = {
      {"a longer number", &HeaderTexts::ap, "3.0102999", &FilterHeader::ap, 3.0102999},
      {"the shown text typed anew, with a space less", &HeaderTexts::ap, "3.0103",
       &FilterHeader::ap, 3.0103},
      {"a prefix", &HeaderTexts::fo, "1.5k", &FilterHeader::foFc, 1500},
      {"no number", &HeaderTexts::as, "abc", &FilterHeader::as, 0},
      {"emptied", &HeaderTexts::ws, "", &FilterHeader::ws, 0},
  };
  for (const auto& c : cases) {
    HeaderInput input = Untouched(draft, "LPF", "W-W");
    input.boxes.*c.box = c.typed;
    const Filter committed = FilterDraft(draft).Commit(input);
    EXPECT_EQ(committed.header.*c.field, c.expected) << c.what;
    // Every other number as it was.
    Filter expected = filter;
    expected.header.*c.field = c.expected;
    EXPECT_EQ(committed, expected) << c.what;
  }
}

TEST(FilterDraftTest, KeptOrTyped) {
  const struct {
    QString text, filled;
    double value, expected;
  } cases[] = {
      {"  1.00000", "  1.00000", 1.0000001, 1.0000001},
      {"1.00000", "  1.00000", 1.0000001, 1.0},
      {"2m", "  1.00000", 1.0000001, 0.002},
      {"", "", 0.0, 0.0},
      {"x", "  1.00000", 1.0000001, 0.0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(KeptOrTyped(c.text, c.filled, c.value), c.expected) << c.text.toStdString();
}

// A commit drops the rows that name no listed type (a loaded file's unknown
// codes) from the draft as from the filter, and counts the rest.
TEST(FilterDraftTest, CommitClosesUpRowsWithoutAListedType) {
  Filter filter;
  filter.stages = {
      {3, 1, 1000, 0.7, 0}, {99, 2, 500, 0, 0}, {0, 3, 200, 0, 0}, {6, 1, 2000, 3, 4000}};
  FilterDraft draft = FilterDraft::Of(filter);
  EXPECT_EQ(draft.Row(2).type, QString());
  EXPECT_TRUE(draft.Row(2).Filled());
  EXPECT_EQ(CellText(draft.Row(4), ColFn), QStringLiteral("  4.00000k"));

  const Filter committed = draft.Commit({"LPF", "W-W", draft.headerTexts});
  EXPECT_EQ(committed.stages, (std::vector<Stage>{{3, 1, 1000, 0.7, 0}, {6, 1, 2000, 3, 4000}}));
  EXPECT_EQ(committed.header.order, 4.0);
  EXPECT_EQ(draft.Row(2).type, QStringLiteral("2nd-Ord TZF"));
  EXPECT_EQ(draft.LastFilledRow(), 2);
}
