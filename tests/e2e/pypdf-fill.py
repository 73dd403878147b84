# Fills a questionnaire PDF with pypdf as a PDF editor would: text and list values, and radio
# groups by setting the chosen widget's on-state.  python3 pypdf-fill.py <in.pdf> <out.pdf>
import sys
from pypdf import PdfReader, PdfWriter
from pypdf.generic import NameObject
w = PdfWriter()
w.clone_reader_document_root(PdfReader(sys.argv[1]))
texts = {"q_lf_c1_value": "5", "q_lf_j1_value": "Ja, flächendeckend",
         "q_lf_b1_value": "Zeile eins\nZeile zwei – Ärger vermeiden", "q_lf_h1_comment": "Verschlüsselung nur intern"}
radios = {"q_lf_g1_value": "yes", "q_lf_h1_value": "no"}
for page in w.pages:
    w.update_page_form_field_values(page, texts)
    # A radio group as a reader sets it: the chosen widget's on-state becomes the value.
    for annot in page.get("/Annots", []):
        a = annot.get_object()
        parent = a.get("/Parent")
        name = parent.get_object().get("/T") if parent else None
        if name not in radios:
            continue
        p = parent.get_object()
        kids = [k.get_object() for k in p["/Kids"]]
        i = [str(o) for o in p["/Opt"]].index(radios[name])
        if a is not kids[i] and a != kids[i]:
            a[NameObject("/AS")] = NameObject("/Off")
            continue
        on = [k for k in a["/AP"]["/N"].keys() if k != "/Off"][0]
        a[NameObject("/AS")] = NameObject(on)
        p[NameObject("/V")] = NameObject(on)
w.write(sys.argv[2])
