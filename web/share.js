// A city shared as a link: File, Share city puts the city in the page's own
// address, after #city=, and an address that carries one offers that city
// through the import's check and question. The game words everything and
// keeps the text's rules; the page only deflates and inflates.

import { offerCity } from './menu.js';

// The deflater the desktop uses, ported to JavaScript, at the desktop's
// settings: the browser's own stream deflates at a level that cannot be
// set, and makes a new city's link about an eighth longer. It is fetched on
// the first share, never with the page, and may come from the worker's
// cache offline; a failed fetch is tried again on the next share.
const Deflater = './pako_deflate.min.js';
let deflater = null;
function loadDeflater() {
  deflater ??= import(Deflater).then(
    () => globalThis.pako,
    () => {
      deflater = null;
    },
  );
  return deflater;
}

// Raw deflate, the stream zlib makes with negative window bits; the
// browser's stream when the deflater would not load, so a link still comes.
export async function deflateRaw(bytes) {
  const pako = await loadDeflater();
  if (typeof pako?.deflateRaw === 'function') return pako.deflateRaw(bytes, { level: 9, memLevel: 9 });
  const stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream('deflate-raw'));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

// Inflates at most limit bytes and stops reading there, so that a small
// hostile link cannot fill the memory. { bytes, whole }: whole is false
// when the stream broke off or was garbled; more than limit comes back as
// limit + 1 bytes.
export async function inflateRaw(deflated, limit) {
  const reader = new Blob([deflated]).stream().pipeThrough(new DecompressionStream('deflate-raw')).getReader();
  const out = new Uint8Array(limit + 1);
  let length = 0;
  try {
    for (;;) {
      const { done, value } = await reader.read();
      if (done) return { bytes: out.subarray(0, length), whole: true };
      const room = out.length - length;
      out.set(value.subarray(0, room), length);
      length += Math.min(room, value.length);
      if (length > limit) {
        reader.cancel().catch(() => {});
        return { bytes: out, whole: true };
      }
    }
  } catch (e) {
    return { bytes: out.subarray(0, length), whole: false };
  }
}

const Mark = '#city=';

// page: { game, storage, names(), playing(), ask(question, then), show(),
// notice(message, lasting) }.
export function listenToShare(page) {
  const game = page.game;

  async function share() {
    const text = game.cityLinkText(await deflateRaw(game.exportCity()));
    const link = location.href.replace(/#.*$/, '') + Mark + text;
    if (typeof navigator.share === 'function') {
      try {
        await navigator.share({ title: 'A Verdlow city', url: link });
        return;
      } catch (e) {
        // Cancelled, or no share sheet after all: a cancel is an answer.
        if (e && e.name === 'AbortError') return;
      }
    }
    try {
      await navigator.clipboard.writeText(link);
      page.notice(
        `The link to this city is copied (${link.length.toLocaleString('en-US')} characters): ` +
          'paste it to whoever should see the city.',
        6000,
      );
    } catch (e) {
      page.notice(`This browser would not copy the link; here it is to copy by hand: ${link}`);
    }
  }

  // The address loses its city, so a reload does not ask again.
  function dropFragment() {
    history.replaceState(history.state, '', location.href.replace(/#.*$/, ''));
  }

  // An address that carries a city, once the game plays: refused in the
  // import's words, or asked about and played only on yes. Nothing is
  // written on a refusal or a no.
  async function openFromAddress() {
    if (!location.hash.startsWith(Mark)) return;
    const read = game.readCityLink(location.hash);
    let offer;
    if (read.refusal) {
      offer = { ask: false, sentence: read.refusal };
    } else {
      const limit = page.names().saveSize;
      const { bytes, whole } = await inflateRaw(read.deflated, limit);
      if (!page.playing()) return;
      offer = game.offerSharedCity(bytes, whole);
    }
    dropFragment();
    offerCity(page, offer);
  }

  return { share, openFromAddress };
}
