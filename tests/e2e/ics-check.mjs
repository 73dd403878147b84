// Checks of a saved calendar file: the strict bytes (the iCalendar reader also accepts bare LF
// and overlong lines), then the events as ical.js reads them.
import assert from 'node:assert/strict';
import ICAL from 'ical.js';

export function strictIcs(bytes) {
  assert.notDeepEqual([...bytes.subarray(0, 3)], [0xef, 0xbb, 0xbf], 'no byte-order mark');
  const text = bytes.toString('utf8');
  assert.deepEqual(Buffer.from(text, 'utf8'), bytes, 'valid UTF-8');
  assert.ok(text.endsWith('END:VCALENDAR\r\n'), 'final CR LF');
  for (const l of text.slice(0, -2).split('\r\n')) {
    assert.ok(!/[\r\n]/.test(l), 'CR LF only');
    assert.ok(Buffer.byteLength(l, 'utf8') <= 75, `line of ${Buffer.byteLength(l, 'utf8')} octets`);
  }
  return text;
}

// The events of a file, each checked: all-day, ending the next day, a reminder seven days before.
export function icsEvents(bytes) {
  const cal = new ICAL.Component(ICAL.parse(strictIcs(bytes)));
  const events = cal.getAllSubcomponents('vevent');
  for (const e of events) {
    const start = e.getFirstPropertyValue('dtstart');
    const end = e.getFirstPropertyValue('dtend');
    assert.ok(start.isDate && end.isDate, 'all-day');
    const next = start.clone();
    next.adjust(1, 0, 0, 0);
    assert.equal(end.compare(next), 0, 'ends the next day');
    assert.equal(e.getFirstSubcomponent('valarm').getFirstPropertyValue('trigger').toString(), '-P7D');
    assert.ok(e.getFirstPropertyValue('summary').startsWith('NIS-2/VdS-Frist: '));
  }
  return events;
}
