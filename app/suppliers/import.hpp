#pragma once
// Reading a filled questionnaire PDF back: the form's field values to answers, and the checks
// that decide whether the file may be recorded at all.
#include <map>
#include <string>
#include <string_view>

#include "suppliers/suppliers.hpp"

namespace meridal {

struct LfExtract {
    std::map<std::string, std::string> meta;  // meta_app, meta_supplier, meta_mode, meta_qset, meta_created
    LfAnswers answers;
    int answered = 0;
    std::map<std::string, std::string> comments;
    std::string mode = "voll";
    int questionCount = 0;
};
LfExtract lfExtractFromForm(const std::map<std::string, std::string>& fields);

// Why a file is not recorded. Nothing is written for any of these: a file that is not our
// questionnaire (or cannot be read as one) would put a made-up result into the history.
enum class LfImportRefusal { None, Damaged, Encrypted, Foreign, OtherVersion, Nothing };
// `status` is the PDF port's "ok" | "encrypted" | "damaged".
LfImportRefusal lfCheckImport(std::string_view status, const LfExtract& x);
std::string lfRefusalText(LfImportRefusal r);

}  // namespace meridal
