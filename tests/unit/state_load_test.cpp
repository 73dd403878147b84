#include <gtest/gtest.h>

#include "state/state.hpp"

using namespace meridal;

namespace {

// 2026-12-15 12:00 UTC, a Tuesday; Berlin is UTC+1.
const LocalTime kNow{1797336000000, 60};

State loaded(const std::string& text) {
    State s;
    s.root = initialState();
    loadState(s, text, kNow);
    return s;
}

std::vector<std::string> keys(const json::object& o) {
    std::vector<std::string> k;
    for (const auto& kv : o) k.emplace_back(kv.key());
    return k;
}

TEST(StateModel, InitialRecordHasTheTwelveFieldsInOrder) {
    const json::object root = initialState();
    EXPECT_EQ(keys(root), (std::vector<std::string>{"assessments", "register", "docs", "docMeta", "customDocs", "bia",
                                                    "riskControls", "riskNis2", "lieferanten", "lieferantenAssessments",
                                                    "auditLog", "settings"}));
    EXPECT_EQ(keys(root.at("settings").as_object()),
              (std::vector<std::string>{"group", "filterStatus", "filterVerb", "filterTier", "search", "kunde", "onboarding",
                                        "onboardingOpen", "schulungChecks", "regext", "encOffered", "ki"}));
    EXPECT_EQ(keys(root.at("settings").at("kunde").as_object()).size(), 14u);
    EXPECT_EQ(root.at("settings").at("kunde").at("land"), "Deutschland");
}

TEST(StateModel, PartialSettingsOnlyOverrideWhatTheyName) {
    State s = loaded(R"({"settings":{"group":"nis2"}})");
    EXPECT_EQ(s.settings().at("group"), "nis2");
    EXPECT_EQ(s.settings().at("filterStatus"), "alle");
    EXPECT_EQ(s.settings().at("ki").at("model"), "korvant-nis2");
    EXPECT_EQ(s.settings().at("planStart"), "2026-12-14");  // Monday of this week
}

TEST(StateModel, NormalisesSettingsValues) {
    struct Case {
        std::string zoom;
        int want;
    };
    for (const Case& c : std::vector<Case>{{"\"115\"", 120}, {"\"74\"", 80}, {"\"abc\"", 100}, {"95", 100},
                                           {"104.9", 100}, {"\"130px\"", 120}, {"null", 100},
                                           {"\"99999999999999999999\"", 120}, {"1e11", 120},
                                           {"\"-99999999999999999999\"", 80}, {"-1e400", 100}}) {
        State s = loaded(R"({"settings":{"regZoom":)" + c.zoom + "}}");
        EXPECT_EQ(s.settings().at("regZoom"), c.want) << c.zoom;
    }
    State s = loaded(R"({"settings":{"ki":{"base":"  ","model":"eigenes","enabled":"yes"},
        "planStart":"2026-3-1","encOffered":"ja","onboarding":[1],"regcolwidth":5}})");
    const auto& ki = s.settings().at("ki").as_object();
    EXPECT_EQ(ki.at("base"), KI_DEFAULT_BASE);
    EXPECT_EQ(ki.at("model"), "eigenes");
    EXPECT_EQ(ki.at("embed"), KI_DEFAULT_EMBED);
    EXPECT_EQ(ki.at("enabled"), true);
    EXPECT_EQ(s.settings().at("planStart"), "2026-12-14");
    EXPECT_EQ(s.settings().at("encOffered"), false);
    EXPECT_TRUE(s.settings().at("onboarding").is_object());
    EXPECT_TRUE(s.settings().at("regcolwidth").is_object());
    // A well-formed date is kept even when it is not a Monday.
    EXPECT_EQ(loaded(R"({"settings":{"planStart":"2026-12-11"}})").settings().at("planStart"), "2026-12-11");
}

TEST(StateModel, WrongKindsBecomeEmptyValues) {
    State s = loaded(R"({"assessments":5,"docs":"x","docMeta":[1],"customDocs":{"a":1},"auditLog":{},"bia":null,
        "lieferanten":"alt","settings":{"kunde":"Firma"}})");
    for (const char* f : {"assessments", "docs", "docMeta", "bia"}) EXPECT_TRUE(s.root.at(f).is_object()) << f;
    for (const char* f : {"customDocs", "auditLog", "lieferanten"}) EXPECT_TRUE(s.root.at(f).is_array()) << f;
    EXPECT_EQ(s.settings().at("kunde").at("land"), "Deutschland");
}

TEST(StateModel, LegacySuppliersMigrateOnceWithoutOverwriting) {
    State s = loaded(R"({"lieferanten":[{"name":"  ACME Hosting GmbH ","kategorie":"Cloud","assessments":[{"q":1}]},
        {"name":"Bestand AG","kategorie":"IT"},{"name":"   "},"kein Objekt"],
        "lieferantenAssessments":{"bestand ag":{"kategorie":"behalten"}}})");
    const auto& la = s.root.at("lieferantenAssessments").as_object();
    ASSERT_TRUE(la.contains("acme hosting gmbh"));
    EXPECT_EQ(la.at("acme hosting gmbh").at("kategorie"), "Cloud");
    EXPECT_EQ(la.at("acme hosting gmbh").at("assessments").as_array().size(), 1u);
    EXPECT_EQ(la.at("bestand ag").at("kategorie"), "behalten");
    EXPECT_EQ(la.size(), 2u);
    EXPECT_EQ(s.root.at("lieferanten").as_array().size(), 4u);
}

TEST(StateModel, UnknownKeysAndKeyOrderSurviveALoadSaveCycle) {
    State first = loaded(R"({"assessments":{"VdS10100-4.2-01":{"status":"Erfüllt","zukunft":{"b":1,"a":2}}},
        "settings":{"zoomFuture":true,"group":"nis2"},"neuesFeld":{"x":[1,2]}})");
    const std::string saved = serializeState(first);
    State second = loaded(saved);
    EXPECT_EQ(serializeState(second), saved);
    EXPECT_NE(saved.find(R"("zukunft":{"b":1,"a":2})"), std::string::npos);
    EXPECT_NE(saved.find(R"("neuesFeld":{"x":[1,2]})"), std::string::npos);
    EXPECT_NE(saved.find(R"("zoomFuture":true)"), std::string::npos);
    EXPECT_LT(saved.find("\"assessments\""), saved.find("\"settings\""));
    EXPECT_EQ(saved.find("_meta"), std::string::npos);
}

TEST(StateModel, UnreadableTextAndEnvelopesLeaveTheRecordAlone) {
    State s = loaded(R"({"settings":{"group":"nis2"}})");
    const std::string before = serializeState(s);
    EXPECT_EQ(loadState(s, std::string_view("{\"settings\":"), kNow), LoadResult::Unreadable);
    EXPECT_EQ(loadState(s, std::string_view("[1,2]"), kNow), LoadResult::Unreadable);
    EXPECT_EQ(loadState(s, std::string_view(R"({"enc":"vds-aes-gcm-1","kdf":"PBKDF2-SHA256","iter":210000,)"
                                             R"("salt":"AA==","iv":"AA==","ct":"AA==","settings":{"group":"vds"}})"),
                        kNow),
              LoadResult::Envelope);
    EXPECT_EQ(serializeState(s), before);
    // Only the complete envelope counts; anything else is read as a record.
    EXPECT_FALSE(isEnvelopeText(R"({"enc":"vds-aes-gcm-1","salt":"","iv":"AA==","ct":"AA=="})"));
    EXPECT_TRUE(isEnvelopeText("\xEF\xBB\xBF" R"({"enc":"vds-aes-gcm-1","salt":"AA==","iv":"AA==","ct":"AA=="})"));
}

TEST(StateModel, AuditTrailIsCappedAtLoad) {
    std::string log = "[";
    for (int i = 0; i < 2005; ++i) log += (i ? "," : "") + std::string(R"({"detail":")") + std::to_string(i) + "\"}";
    State s = loaded(R"({"auditLog":)" + log + "]}");
    ASSERT_EQ(s.root.at("auditLog").as_array().size(), 2000u);
    EXPECT_EQ(s.root.at("auditLog").as_array().front().at("detail"), "5");
}

TEST(StateModel, MondayOfWeekUsesTheLocalDate) {
    // Sunday 23:30 UTC is already Monday in Berlin.
    EXPECT_EQ(mondayOfWeek({1797204600000, 60}), "2026-12-14");
    EXPECT_EQ(mondayOfWeek({1797204600000, 0}), "2026-12-07");
}

}  // namespace
