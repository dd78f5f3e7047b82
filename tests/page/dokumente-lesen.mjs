// Generated documents read as a word processor and a PDF reader see them.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

function tempFile(name, bytes) {
  const dir = mkdtempSync(path.join(tmpdir(), 'privanto-doc-'));
  const file = path.join(dir, name);
  writeFileSync(file, bytes);
  return { dir, file };
}

/** The text of a DOCX as LibreOffice reads it. */
export function libreOfficeText(bytes) {
  const { dir, file } = tempFile('bericht.docx', bytes);
  execFileSync('soffice', ['--headless', `-env:UserInstallation=file://${dir}/profil`, '--convert-to', 'txt:Text', '--outdir', dir, file], { stdio: 'ignore', timeout: 120000 });
  return readFileSync(path.join(dir, 'bericht.txt'), 'utf8').replace(/^\uFEFF/, '');
}

/** The text of a PDF as pdftotext reads it, and its number of pages. */
export function pdfText(bytes) {
  const { file } = tempFile('bericht.pdf', bytes);
  return {
    text: execFileSync('pdftotext', ['-layout', file, '-'], { encoding: 'utf8' }),
    seiten: Number(/Pages:\s+(\d+)/.exec(execFileSync('pdfinfo', [file], { encoding: 'utf8' }))[1]),
  };
}

// The paragraphs of document parts as plain text, without a Word file around them.
export function absaetze(teile) {
  const entities = { amp: '&', lt: '<', gt: '>', quot: '"', '#39': "'", apos: "'" };
  return [...teile].map((teil) => [...String(teil).matchAll(/<w:t[^>]*>([^<]*)<\/w:t>/g)].map((m) => m[1]).join('')
    .replace(/&(amp|lt|gt|quot|#39|apos);/g, (_, e) => entities[e]));
}
