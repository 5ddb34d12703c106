// Reads a Vitest JSON report and prints "<passed> <failed> <skipped>".
// Skipped are the skipped tests (numPendingTests) and the todo ones.
import { readFileSync } from 'node:fs';
const [file] = process.argv.slice(2);
try {
  const r = JSON.parse(readFileSync(file, 'utf8'));
  // A suite file that fails to load counts as one failure.
  const broken = (r.testResults ?? []).filter((t) => t.status === 'failed' && (t.assertionResults ?? []).length === 0).length;
  const skipped = (r.numPendingTests ?? 0) + (r.numTodoTests ?? 0);
  console.log(`${r.numPassedTests ?? 0} ${(r.numFailedTests ?? 0) + broken} ${skipped}`);
} catch {
  console.log('0 1 0');
}
