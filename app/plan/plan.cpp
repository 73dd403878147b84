#include "plan/plan.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "documents/library.hpp"
#include "documents/store.hpp"
#include "plan/plan_tables.hpp"
#include "registers/rows.hpp"
#include "requirements/assessment.hpp"
#include "requirements/catalogue.hpp"
#include "requirements/names.hpp"
#include "risk/evaluation.hpp"
#include "shell/text.hpp"

namespace meridal {
namespace {

bool isNumericChapter(const std::string& k) {
    return !k.empty() && std::all_of(k.begin(), k.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::vector<PlanStep> chapterSteps() {
    std::vector<std::string> chapters;
    for (const auto& a : anforderungen())
        if (std::find(chapters.begin(), chapters.end(), a.kapitel) == chapters.end()) chapters.push_back(a.kapitel);
    std::stable_sort(chapters.begin(), chapters.end(), [](const std::string& a, const std::string& b) {
        const bool na = isNumericChapter(a), nb = isNumericChapter(b);
        if (na != nb) return na;
        if (na) return std::atol(a.c_str()) < std::atol(b.c_str());
        return a < b;
    });
    std::vector<PlanStep> out;
    for (const auto& k : chapters) {
        PlanStep st;
        st.key = "p4_kap_" + k;
        const std::string_view t = kapitelTitel(k);
        st.title = "Kapitel " + k + (t.empty() ? std::string() : " · " + std::string(t));
        st.desc = "Pflicht- und weitere Anforderungen dieses Kapitels bewerten.";
        st.target = PlanTargetKind::Chapter;
        st.chapter = k;
        st.hint = PlanHintKind::Chapter;
        out.push_back(std::move(st));
    }
    return out;
}

std::vector<PlanStep> documentSteps() {
    std::vector<PlanStep> out;
    for (std::size_t i = 0; i < data::PLAN_DOC_STEPS_COUNT; ++i) {
        const std::string_view name = data::PLAN_DOC_STEPS[i];
        const LibraryDoc* hit = nullptr;
        for (const auto& d : DATA_DOCS())
            if (d.file.substr(0, name.size()) == name) {
                hit = &d;
                break;
            }
        if (!hit) continue;
        std::string slug = normName(hit->file);
        std::replace(slug.begin(), slug.end(), ' ', '_');
        PlanStep st;
        st.key = "p5_doc_" + slug.substr(0, 40);
        st.title = std::string(hit->title);
        st.desc = "Aus der Vorlage ins System übernehmen und anpassen.";
        st.target = PlanTargetKind::Document;
        st.docfile = std::string(hit->file);
        st.hint = PlanHintKind::Document;
        out.push_back(std::move(st));
    }
    return out;
}

std::vector<PlanStep> registerSteps() {
    std::vector<PlanStep> out;
    for (const auto& r : registerCatalogue()) {
        if (r.nr == 1 || r.nr == 8) continue;  // R1 is the document register, R8 lives in R6
        PlanStep st;
        st.key = "p6_reg_" + std::to_string(r.nr);
        st.title = "R" + std::to_string(r.nr) + " · " + std::string(r.name);
        st.desc = "Register-Mappe vervollständigen und aktuell halten.";
        st.target = PlanTargetKind::Register;
        st.reg = r.nr;
        st.hint = PlanHintKind::Register;
        out.push_back(std::move(st));
    }
    return out;
}

PlanStep fixedStep(const data::PlanStepRow& row) {
    PlanStep st;
    st.key = row.key;
    st.title = row.title;
    st.desc = row.desc;
    switch (row.target) {
        case 'r': st.target = PlanTargetKind::Register; st.reg = std::atoi(row.targetValue); break;
        case 'd': st.target = PlanTargetKind::Document; st.docfile = row.targetValue; break;
        case 'c': st.target = PlanTargetKind::Chapter; st.chapter = row.targetValue; break;
        default: st.target = PlanTargetKind::Tab; st.tab = row.targetValue; break;
    }
    switch (row.hint) {
        case 's': st.hint = PlanHintKind::MasterData; break;
        case 'g': st.hint = PlanHintKind::Scope; break;
        case 'r': st.hint = PlanHintKind::Register; break;
        case 'k': st.hint = PlanHintKind::Risk; break;
        case 'd': st.hint = PlanHintKind::Document; break;
        case 'c': st.hint = PlanHintKind::Chapter; break;
        default: st.hint = PlanHintKind::None; break;
    }
    return st;
}

std::vector<PlanPhase> buildPlan() {
    std::vector<PlanPhase> plan;
    for (std::size_t i = 0; i < data::PLAN_PHASES_COUNT; ++i) {
        const auto& row = data::PLAN_PHASES[i];
        PlanPhase ph{row.key, row.title, row.note, {}};
        const std::string_view key = row.key;
        if (key == "phase4") ph.steps = chapterSteps();
        else if (key == "phase5") ph.steps = documentSteps();
        else if (key == "phase6") ph.steps = registerSteps();
        else
            for (std::size_t k = 0; k < data::PLAN_FIXED_STEPS_COUNT; ++k)
                if (key == data::PLAN_FIXED_STEPS[k].phase) ph.steps.push_back(fixedStep(data::PLAN_FIXED_STEPS[k]));
        plan.push_back(std::move(ph));
    }
    return plan;
}

const json::object* settingsMap(const State& s, std::string_view key) {
    const auto* st = findKey(s.root, "settings");
    const auto* v = st && st->is_object() ? findKey(st->get_object(), key) : nullptr;
    return v && v->is_object() ? &v->get_object() : nullptr;
}

std::optional<double> finiteNumber(const json::value* v) {
    if (!v || !v->is_number()) return std::nullopt;
    const double d = v->to_number<double>();
    if (!std::isfinite(d)) return std::nullopt;
    return d;
}

// Week counts are whole numbers of a sane size: an imported 1e300 must not overflow an int.
constexpr double kMaxWeeks = 5200;  // a hundred years
int wholeWeeks(double v) { return int(std::floor(std::clamp(v, -kMaxWeeks, kMaxWeeks))); }

const json::object* taskOverride(const State& s, std::string_view key) {
    const auto* m = settingsMap(s, "planTasks");
    const auto* v = m ? findKey(*m, key) : nullptr;
    return v && v->is_object() ? &v->get_object() : nullptr;
}

std::string fmtNum(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.2f", v);
    std::string out = b;
    while (out.back() == '0') out.pop_back();
    if (out.back() == '.') out.pop_back();
    if (out == "-0") out = "0";
    return out;
}

bool rowHasText(const json::value& row) {
    if (!row.is_array()) return false;
    for (const auto& c : row.get_array())
        if (c.is_string() && !isBlank(c.get_string())) return true;
    return false;
}

const json::array* storedRows(const State& s, int nr) {
    const auto* regs = findKey(s.root, "register");
    const auto* v = regs && regs->is_object() ? findKey(regs->get_object(), regKey(nr)) : nullptr;
    return v && v->is_array() ? &v->get_array() : nullptr;
}

bool hasStoredRegister(const State& s, int nr) {
    const auto* regs = findKey(s.root, "register");
    return regs && regs->is_object() && findKey(regs->get_object(), regKey(nr));
}

const json::object* docWork(const State& s, const std::string& name) {
    if (const auto* w = getDocWork(s, name)) return w;
    return getDocWork(s, name + ".md");
}

}  // namespace

// ---- plan and statuses --------------------------------------------------------------------------

const std::vector<PlanPhase>& projectPlan() {
    static const std::vector<PlanPhase> plan = buildPlan();
    return plan;
}

const PlanStep* findPlanStep(std::string_view key) {
    for (const auto& ph : projectPlan())
        for (const auto& st : ph.steps)
            if (st.key == key) return &st;
    return nullptr;
}

const PlanPhase* findPlanPhase(std::string_view key) {
    for (const auto& ph : projectPlan())
        if (ph.key == key) return &ph;
    return nullptr;
}

std::size_t planStepCount() {
    std::size_t n = 0;
    for (const auto& ph : projectPlan()) n += ph.steps.size();
    return n;
}

std::string stepStatus(const State& s, std::string_view key) {
    const auto* m = settingsMap(s, "onboarding");
    const auto* v = m ? findKey(*m, key) : nullptr;
    if (!v) return {};
    if (v->is_bool()) return v->get_bool() ? "done" : "";
    if (!v->is_string()) return {};
    const std::string_view t = v->get_string();
    return t == "done" || t == "progress" || t == "na" ? std::string(t) : std::string();
}

bool stepIsDone(const State& s, std::string_view key) {
    const std::string st = stepStatus(s, key);
    return st == "done" || st == "na";
}

bool phaseOpen(const State& s, std::string_view phaseKey, std::size_t index) {
    const auto* m = settingsMap(s, "onboardingOpen");
    const auto* v = m ? findKey(*m, phaseKey) : nullptr;
    if (v && v->is_bool()) return v->get_bool();
    return index == 0;
}

PlanProgress planPhaseProgress(const State& s, const PlanPhase& phase) {
    PlanProgress p;
    p.total = int(phase.steps.size());
    for (const auto& st : phase.steps) p.done += stepIsDone(s, st.key);
    p.percent = pct(p.done, p.total);
    return p;
}

PlanProgress planOverallProgress(const State& s) {
    PlanProgress p;
    for (const auto& ph : projectPlan()) {
        const auto q = planPhaseProgress(s, ph);
        p.total += q.total;
        p.done += q.done;
    }
    p.percent = pct(p.done, p.total);
    return p;
}

std::string stepAutoHint(const State& s, const PlanStep& step) {
    switch (step.hint) {
        case PlanHintKind::None: return {};
        case PlanHintKind::MasterData:
        case PlanHintKind::Scope: {
            const auto* k = settingsMap(s, "kunde");
            auto field = [&](std::string_view f) { return k ? !isBlank(textOf(findKey(*k, f))) : false; };
            if (step.hint == PlanHintKind::Scope) return field("geltungsbereich") ? "Geltungsbereich hinterlegt" : "";
            const int n = int(field("organisation")) + int(field("ansprechpartner"));
            return n == 2 ? "Stammdaten ausgefüllt" : n == 1 ? "Stammdaten teilweise ausgefüllt" : "";
        }
        case PlanHintKind::Register: {
            const auto* rows = storedRows(s, step.reg);
            if (!rows) return {};
            for (const auto& r : *rows)
                if (rowHasText(r)) return "Register R" + std::to_string(step.reg) + " bearbeitet";
            return {};
        }
        case PlanHintKind::Risk: {
            // The statistics seed R9 when it was never stored: count on a copy of the examples
            // rather than change the record while drawing.
            const RiskRegs regs = riskRegs();
            State tmp;
            tmp.root["register"] = json::object();
            if (regs.r9) {
                if (const auto* rows = storedRows(s, 9)) tmp.root["register"].as_object()[regKey(9)] = *rows;
                else if (hasStoredRegister(s, 9)) tmp.root["register"].as_object()[regKey(9)] = json::array();
            }
            const RiskStats st = computeRiskStats(tmp, regs);
            if (st.total == 0) return {};
            if (st.unbewertet > 0)
                return std::to_string(st.total) + " Risiken, " + std::to_string(st.unbewertet) + " unbewertet";
            return std::to_string(st.total) + " Risiken bewertet";
        }
        case PlanHintKind::Document: return docWork(s, step.docfile) ? "Arbeitskopie vorhanden" : "";
        case PlanHintKind::Chapter: {
            long total = 0, done = 0;
            auto& mutableState = const_cast<State&>(s);  // statusOf only reads
            for (const auto& a : anforderungen()) {
                if (!step.chapter.empty() && a.kapitel != step.chapter) continue;
                ++total;
                done += statusComplete(statusOf(mutableState, a.id));
            }
            if (total == 0) return {};
            return std::to_string(pct(done, total)) + "% erfüllt";
        }
    }
    return {};
}

std::string startGoLabel(const PlanStep& step) {
    switch (step.target) {
        case PlanTargetKind::Document: return "Dokument öffnen";
        case PlanTargetKind::Register: return "Register R" + std::to_string(step.reg) + " öffnen";
        case PlanTargetKind::Chapter: return "Zu den Anforderungen";
        case PlanTargetKind::Tab: break;
    }
    static const std::pair<std::string_view, std::string_view> labels[] = {
        {"fristen", "Fristen öffnen"},       {"stammdaten", "Stammdaten öffnen"}, {"glossar", "Glossar öffnen"},
        {"register", "Register öffnen"},     {"dokumente", "Dokumente öffnen"},   {"uebersicht", "Übersicht öffnen"},
        {"anforderungen", "Zu den Anforderungen"}};
    for (const auto& [tab, label] : labels)
        if (step.tab == tab) return std::string(label);
    return "Öffnen";
}

// ---- calendar -------------------------------------------------------------------------------

CivilDate ganttParseISO(std::string_view text, const CivilDate& today) {
    if (auto d = parseIsoDate(text)) return *d;
    return mondayOf(today);
}

CivilDate ganttPlanStartDate(const State& s, const CivilDate& today) {
    const auto* st = findKey(s.root, "settings");
    const auto* v = st && st->is_object() ? findKey(st->get_object(), "planStart") : nullptr;
    return mondayOf(ganttParseISO(v && v->is_string() ? std::string_view(v->get_string()) : std::string_view(), today));
}

CivilDate ganttAddWeeks(const CivilDate& d, int n) { return addDays(d, std::int64_t(n) * 7); }

std::string ganttWeekLabel(const CivilDate& planStart, int offset) {
    return isoWeekLabel(ganttAddWeeks(planStart, offset));
}

double ganttTodayOffset(const CivilDate& planStart, const CivilDate& today) {
    return double(daysBetween(planStart, today)) / 7.0;
}

// ---- schedule -----------------------------------------------------------------------------------

const std::vector<PlanGanttConfig>& PLAN_GANTT() {
    static const std::vector<PlanGanttConfig> cfg = [] {
        std::vector<PlanGanttConfig> out;
        for (std::size_t i = 0; i < data::PLAN_GANTT_COUNT; ++i) {
            const auto& r = data::PLAN_GANTT_ROWS[i];
            PlanGanttConfig c{r.key, r.weeks, {}, r.continuous};
            std::string_view deps = r.deps;
            while (!deps.empty()) {
                const auto sp = deps.find(' ');
                if (sp != 0) c.deps.emplace_back(deps.substr(0, sp));
                if (sp == std::string_view::npos) break;
                deps.remove_prefix(sp + 1);
            }
            out.push_back(std::move(c));
        }
        return out;
    }();
    return cfg;
}

BaseSchedule planGanttSchedule(const std::vector<PlanPhase>& plan, const std::vector<PlanGanttConfig>& config) {
    BaseSchedule out;
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const PlanGanttConfig* cfg = nullptr;
        for (const auto& c : config)
            if (c.key == plan[i].key) cfg = &c;
        const int dur = cfg && cfg->weeks > 0 ? cfg->weeks : PLAN_GANTT_DEFAULT_WEEKS;
        std::vector<std::string> deps;
        if (cfg && !cfg->deps.empty()) deps = cfg->deps;
        else if (i > 0) deps.push_back(plan[i - 1].key);
        int start = 0;
        for (const auto& d : deps)
            for (const auto& placed : out.phases)
                if (placed.key == d) start = std::max(start, placed.end);
        out.phases.push_back({plan[i].key, start, start + dur, cfg && cfg->continuous});
    }
    int end = 0, endAll = 0;
    for (const auto& p : out.phases) {
        if (!p.continuous) end = std::max(end, p.end);
        endAll = std::max(endAll, p.end);
    }
    out.projEnd = end > 0 ? end : endAll > 0 ? endAll : PLAN_GANTT_DEFAULT_WEEKS;
    for (auto& p : out.phases)
        if (p.continuous && p.end < out.projEnd) p.end = out.projEnd;
    return out;
}

TaskSchedule planTaskSchedule(const State& s, double todayOffset, const std::vector<PlanPhase>& plan) {
    const BaseSchedule base = planGanttSchedule(plan);
    const auto roles = ganttR2Roles(s);
    TaskSchedule out;
    out.projEnd = base.projEnd > 0 ? base.projEnd : PLAN_GANTT_DEFAULT_WEEKS;
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const PlanPhase& ph = plan[i];
        const PhaseWindow& win = base.phases[i];
        PhaseRow row;
        row.number = int(i) + 1;
        row.key = ph.key;
        row.title = ph.title;
        row.continuous = win.continuous;
        const int n = int(ph.steps.size());
        const int W = std::max(1, win.end - win.start);
        const int each = n > 0 && W >= n ? W / n : PLAN_TASK_DEFAULT_WEEKS;
        const int extra = n > 0 && W >= n ? W - n * each : 0;
        int defStart = win.start;
        for (int k = 0; k < n; ++k) {
            const PlanStep& st = ph.steps[std::size_t(k)];
            const int defDur = each + (k < extra ? 1 : 0);
            TaskRow t;
            t.key = st.key;
            t.title = st.title;
            t.phaseKey = ph.key;
            t.number = k + 1;
            t.start = defStart;
            t.duration = defDur;
            if (const auto* o = taskOverride(s, st.key)) {
                if (auto v = finiteNumber(findKey(*o, "startWoche")); v && *v >= 0) t.start = wholeWeeks(*v);
                if (auto v = finiteNumber(findKey(*o, "dauerWochen")); v && *v > 0) t.duration = wholeWeeks(*v);
            }
            t.duration = std::max(1, t.duration);
            t.end = t.start + t.duration;
            t.done = stepIsDone(s, st.key);
            t.overdue = !t.done && t.end <= todayOffset;
            t.owner = ganttTaskOwner(s, roles, st.key, ph.key);
            row.tasks.push_back(std::move(t));
            defStart += defDur;  // an override never moves the defaults after it
        }
        if (row.tasks.empty()) {
            row.start = win.start;
            row.end = win.end;
        } else {
            row.start = row.tasks.front().start;
            row.end = row.tasks.front().end;
            for (const auto& t : row.tasks) {
                row.start = std::min(row.start, t.start);
                row.end = std::max(row.end, t.end);
            }
        }
        out.projEnd = std::max(out.projEnd, row.end);
        out.phases.push_back(std::move(row));
    }
    for (std::size_t i = 0; i < out.phases.size(); ++i) {
        PhaseRow& row = out.phases[i];
        if (row.continuous && row.end < out.projEnd) row.end = out.projEnd;
        row.duration = row.end - row.start;
        row.progress = planPhaseProgress(s, plan[i]);
        row.overdue = row.progress.done < row.progress.total && row.end <= todayOffset;
        row.owner = ganttTaskOwner(s, roles, "phase:" + row.key, row.key);
    }
    return out;
}

// ---- owners -----------------------------------------------------------------------------------

std::vector<std::string> ganttR2Roles(const State& s) {
    std::vector<std::string> out, lowered;
    auto add = [&](std::string name) {
        if (name.empty()) return;
        std::string low = lowerDe(name);
        if (std::find(lowered.begin(), lowered.end(), low) != lowered.end()) return;
        lowered.push_back(std::move(low));
        out.push_back(std::move(name));
    };
    if (hasStoredRegister(s, 2)) {
        if (const auto* rows = storedRows(s, 2))
            for (const auto& r : *rows) {
                std::string name = trim(regCell(r, 0));
                if (name.empty()) name = trim(regCell(r, 1));
                add(std::move(name));
            }
    } else if (const RegisterDef* reg = registerByNr(2)) {
        // Not stored yet: the examples the register will be seeded with.
        for (const auto& r : reg->beispiele) {
            std::string name = r.empty() ? std::string() : trim(r[0]);
            if (name.empty() && r.size() > 1) name = trim(r[1]);
            add(std::move(name));
        }
    }
    return out;
}

std::string ganttSuggestOwner(const std::vector<std::string>& roles, std::string_view phaseKey) {
    if (roles.empty()) return {};
    for (std::size_t i = 0; i < data::GANTT_PHASE_ROLE_HINT_COUNT; ++i) {
        const auto& row = data::GANTT_PHASE_ROLE_HINT_ROWS[i];
        if (phaseKey != row.phase) continue;
        for (const char* hint : row.hints) {
            if (!hint) break;
            const std::string h = lowerDe(hint);
            for (const auto& r : roles)
                if (lowerDe(r).find(h) != std::string::npos) return r;
        }
    }
    return roles.front();
}

std::string ganttTaskOwner(const State& s, const std::vector<std::string>& roles, std::string_view taskKey,
                           std::string_view phaseKey) {
    if (const auto* o = taskOverride(s, taskKey)) {
        std::string own = trim(textOf(findKey(*o, "owner")));
        if (!own.empty()) return own;
    }
    return ganttSuggestOwner(roles, phaseKey);
}

std::vector<GanttOwnerOption> ganttOwnerOptions(const std::vector<std::string>& roles, const std::string& current,
                                                const std::string& suggested) {
    std::vector<GanttOwnerOption> out{{"", "— nicht zugewiesen —", current.empty()}};
    bool found = current.empty();
    for (const auto& r : roles) {
        const bool sel = !found && r == current;
        found = found || sel;
        out.push_back({r, r == suggested ? r + " ★" : r, sel});
    }
    if (!found) out.push_back({current, current + " (frei)", true});
    return out;
}

// ---- drag arithmetic ------------------------------------------------------------------------------

int ganttPxToWeeks(double pxDelta, double pxPerWeek) {
    if (!std::isfinite(pxPerWeek) || pxPerWeek <= 0) pxPerWeek = 30;
    if (!std::isfinite(pxDelta)) return 0;
    return wholeWeeks(pxDelta / pxPerWeek + 0.5);
}

GanttTaskValues ganttApplyDrag(double baseStart, double baseDuration, double weekDelta, std::string_view mode) {
    const int start = std::isfinite(baseStart) ? wholeWeeks(baseStart) : 0;
    const int dur = std::isfinite(baseDuration) ? std::max(1, wholeWeeks(baseDuration)) : 1;
    const int delta = std::isfinite(weekDelta) ? wholeWeeks(weekDelta + 0.5) : 0;
    if (mode == "resize") return {start, std::max(1, dur + delta)};
    return {std::max(0, start + delta), dur};
}

// ---- SVG ------------------------------------------------------------------------------------------

std::string svgEsc(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    return out;
}

int ganttTickStep(int projEnd) { return projEnd > 26 ? 4 : projEnd > 12 ? 2 : 1; }

std::string ganttSvgString(const State& s, const CivilDate& today) {
    const CivilDate start = ganttPlanStartDate(s, today);
    const double todayOff = ganttTodayOffset(start, today);
    const TaskSchedule sched = planTaskSchedule(s, todayOff);
    const int P = std::max(1, sched.projEnd);

    constexpr int padL = 12, chartLeft = 262, padR = 16, perWeek = 26, chartTop = 66, rowH = 22;
    const int chartW = std::max(360, P * perWeek);
    const int width = chartLeft + chartW + padR;
    struct Line {
        bool phase;
        std::string label;
        int start, end, percent;
        bool overdue, continuous;
    };
    std::vector<Line> lines;
    for (const auto& ph : sched.phases) {
        lines.push_back({true, std::to_string(ph.number) + ". " + ph.title, ph.start, ph.end, ph.progress.percent,
                         ph.overdue, ph.continuous});
        for (const auto& t : ph.tasks)
            lines.push_back({false, "  • " + t.title, t.start, t.end, t.done ? 100 : 0, t.overdue, false});
    }
    const int height = chartTop + int(std::max<std::size_t>(1, lines.size())) * rowH + 18;
    auto x = [&](double w) { return chartLeft + (w / P) * chartW; };
    const std::string W = std::to_string(width), H = std::to_string(height);

    std::string o;
    o.reserve(64 * 1024);
    o += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    o += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + W + "\" height=\"" + H + "\" viewBox=\"0 0 " + W + " " +
         H + "\" font-family=\"Segoe UI, Arial, sans-serif\">\n";
    o += "<rect x=\"0\" y=\"0\" width=\"" + W + "\" height=\"" + H + "\" fill=\"#ffffff\"/>\n";
    o += "<text x=\"12\" y=\"24\" font-size=\"15\" font-weight=\"bold\" fill=\"#0f2740\">" +
         svgEsc("Projektfortschritt (Gantt) — NIS-2 / VdS 10100") + "</text>\n";
    o += "<text x=\"12\" y=\"40\" font-size=\"10.5\" fill=\"#64748b\">" +
         svgEsc("Projektstart " + fmtDateDE(start) + " · Gesamtdauer ca. " + std::to_string(P) +
                " Wochen (grobe Schätzung)") +
         "</text>\n";
    const int step = ganttTickStep(P);
    const std::string gridBottom = std::to_string(height - 10);
    for (int w = 0; w <= P; w += step) {
        const std::string xs = fmtNum(x(w));
        o += "<line x1=\"" + xs + "\" y1=\"62\" x2=\"" + xs + "\" y2=\"" + gridBottom +
             "\" stroke=\"#e6ebf2\" stroke-width=\"1\"/>\n";
        o += "<text x=\"" + fmtNum(x(w) + 2) + "\" y=\"59\" font-size=\"9\" fill=\"#64748b\">" +
             svgEsc(ganttWeekLabel(start, w)) + "</text>\n";
    }
    if (todayOff >= 0 && todayOff <= P) {
        const std::string xs = fmtNum(x(todayOff));
        o += "<line x1=\"" + xs + "\" y1=\"62\" x2=\"" + xs + "\" y2=\"" + gridBottom +
             "\" stroke=\"#c53030\" stroke-width=\"1.5\"/>\n";
        o += "<text x=\"" + fmtNum(x(todayOff) + 3) + "\" y=\"60\" font-size=\"9\" font-weight=\"bold\" fill=\"#c53030\">" +
             svgEsc("heute") + "</text>\n";
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        const int y = chartTop + int(i) * rowH;
        o += "<text x=\"" + std::to_string(padL) + "\" y=\"" + std::to_string(y + 14) + "\" font-size=\"" +
             (l.phase ? "10.5\" font-weight=\"bold\"" : "9.5\" xml:space=\"preserve\"") + " fill=\"" +
             (l.overdue ? "#c53030" : "#1f2937") + "\">" + svgEsc(cutText(l.label, 44, 43)) + "</text>\n";
        const double barH = l.phase ? 13 : 10;
        const double by = y + (rowH - barH) / 2;
        const double bx = x(l.start);
        const double bw = std::max(3.0, x(l.end) - bx);
        o += "<rect x=\"" + fmtNum(bx) + "\" y=\"" + fmtNum(by) + "\" width=\"" + fmtNum(bw) + "\" height=\"" +
             fmtNum(barH) + "\" rx=\"3\" fill=\"" + (l.phase ? "#dbe6fb" : "#c7d7f5") + "\" stroke=\"" +
             (l.overdue ? "#c53030\" stroke-width=\"2\"" : "#2563eb\" stroke-width=\"1.2\"") +
             (l.continuous ? " stroke-dasharray=\"4 3\"" : "") + "/>\n";
        const int p = std::clamp(l.percent, 0, 100);
        if (p > 0)
            o += "<rect x=\"" + fmtNum(bx) + "\" y=\"" + fmtNum(by) + "\" width=\"" + fmtNum(bw * p / 100.0) +
                 "\" height=\"" + fmtNum(barH) + "\" rx=\"3\" fill=\"#2563eb\"/>\n";
        if (l.phase)
            o += "<text x=\"" + fmtNum(bx + bw + 4) + "\" y=\"" + std::to_string(y + 14) +
                 "\" font-size=\"9\" font-weight=\"bold\" fill=\"#2563eb\">" + std::to_string(l.percent) + "%</text>\n";
    }
    o += "</svg>\n";
    return o;
}

}  // namespace meridal
