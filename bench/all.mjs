// Every benchmark of the project in one run, one after the other, printed side by side.
//   xvfb-run -a node bench/all.mjs
import { spawnSync } from 'node:child_process';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
for (const [title, file] of [['Start', 'startup.mjs'], ['Anforderungen', 'requirements.mjs'], ['Register', 'registers.mjs'], ['Risiko', 'risk.mjs'],
  ['Dokumente', 'documents.mjs'], ['Fristen und BIA', 'deadlines.mjs'], ['Projektplan', 'plan.mjs'], ['BIA', 'bia.mjs'], ['Lieferanten-PDF', 'suppliers.mjs'],
  ['Berichte', 'reports.mjs'], ['Suche', 'search.mjs'],
  ['KI-Chat', 'assistant.mjs'], ['Gap-Analyse', 'gap.mjs'], ['Melde-Assistent', 'melde.mjs'], ['KI-Vorschlag', 'inline.mjs'], ['Laden, Speichern, Rückgängig', 'state.mjs'], ['Verschlüsselung', 'encryption.mjs']]) {
  console.log(`\n=== ${title} (${file}) ===`);
  const r = spawnSync(process.execPath, [join(here, file)], { stdio: 'inherit' });
  if (r.status !== 0) console.log(`(${file} endete mit Status ${r.status})`);
}
