// Changes to a supplier's store from the detail and the questionnaire: classification,
// certifications, the force flag and the e-mail address.
#include "shell/core.hpp"
#include "suppliers/view.hpp"

namespace meridal {

void SuppliersView::setKategorie(const std::string& name, const std::string& value) {
    auto sup = lfByName(core_.state, name);
    if (!sup) return;
    std::string k = LF_KATEGORIEN[0];
    for (const char* c : LF_KATEGORIEN)
        if (value == c) k = c;
    lfStore(core_.state, sup->name)["kategorie"] = k;
    core_.persist.saveState();
    redraw();
}

void SuppliersView::lfSetZertField(const std::string& name, const std::string& field, bool on) {
    const auto sup = lfByName(core_.state, name);
    if (!sup || (field != "iso27001" && field != "iso22301" && field != "bsi" && field != "tisax")) return;
    auto& z = lfGetZert(core_.state, sup->name);
    const bool was = z[field].is_bool() && z[field].get_bool();
    z[field] = on;
    core_.persist.saveState();
    if (was != on)
        core_.audit.audit("Lieferanten", "Zertifizierung geändert", sup->name + " · " + field + ": " + (on ? "ja" : "nein"));
    // An open questionnaire of this supplier follows the mode the certification now gives.
    if (draft && draft->key == sup->key) draft->mode = lfModeFor(core_.state, sup->name);
    redraw();
}

void SuppliersView::lfSetZertField(const std::string& name, const std::string& field, const std::string& value) {
    const auto sup = lfByName(core_.state, name);
    if (!sup || (field != "andere" && field != "zertNr" && field != "gueltigBis")) return;
    auto& z = lfGetZert(core_.state, sup->name);
    z[field] = value;
    core_.audit.auditCoalesced("Lieferanten", "Zertifizierung geändert", sup->name + " · " + field + " aktualisiert");
    if (field == "gueltigBis") {
        core_.persist.saveState();
        redraw();
    } else {
        core_.persist.debounceSave();
    }
}

void SuppliersView::setForceVoll(const std::string& name, bool on) {
    const auto sup = lfByName(core_.state, name);
    if (!sup) return;
    lfStore(core_.state, sup->name)["forceVollFragebogen"] = on;
    core_.persist.saveState();
}

void SuppliersView::setEmail(const std::string& name, const std::string& email) {
    const auto sup = lfByName(core_.state, name);
    if (!sup) return;
    auto& store = lfStore(core_.state, sup->name);
    const std::string v = trim(email);
    if (textOf(findKey(store, "email")) == v) return;
    store["email"] = v;
    core_.persist.saveState();
}

}  // namespace meridal
