// The city kept in the browser's storage, as the bytes of save.bin in base64.
// Beside it, under its own key, a stored city the game found damaged, kept
// as it was so that nothing the player had is lost.

// owns() says whether this tab still owns the stored city (and stops the
// tab when it does not); notice(message) tells the player; stopped() is
// true once the game has stopped in this tab.
export function makeStorage(owns, notice, stopped) {
  const StorageKey = 'verdlow/save.bin';
  // The game's files it keeps, each under its name: the save, the damaged
  // saves it keeps aside (a second beside the first as .2, up to .9) and the
  // city's history. No other name is kept.
  const keyOf = (name) => (/^(save\.bin(\.damaged(\.[2-9])?)?|history\.bin)$/.test(name) ? `verdlow/${name}` : null);
  let warned = false;

  // Says once that the city cannot be kept; a stopped tab says nothing.
  function failed() {
    if (warned || stopped()) return;
    warned = true;
    notice(
      'This browser will not keep your city (its storage is full or refused, as in a ' +
        'private window or with site data blocked): play on, and use File \u2192 Export city\u2026 ' +
        'to keep a copy.',
    );
  }

  function toBase64(bytes) {
    let s = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(s);
  }

  // What was stored, as bytes: decoded when it is base64, else the text
  // itself (something else wrote it), so the game sees what is there.
  function bytesOf(text) {
    let s;
    try {
      s = atob(text);
    } catch (e) {
      return new TextEncoder().encode(text);
    }
    const bytes = new Uint8Array(s.length);
    for (let i = 0; i < s.length; ++i) bytes[i] = s.charCodeAt(i);
    return bytes;
  }

  return {
    key: StorageKey,
    failed,
    warned: () => warned,
    // Keeps a file the game wrote (its name, as the game calls it): true
    // when it is kept. Every save comes here, and a tab that no longer owns
    // the city writes nothing: what it would write is older than what the
    // owner read.
    store(bytes, name) {
      const key = keyOf(name);
      if (key === null || !owns()) return false;
      try {
        localStorage.setItem(key, toBase64(bytes));
        return true;
      } catch (e) {
        failed();
        return false;
      }
    },
    // The bytes of a file the game keeps (the stored city by default), or
    // null for none (or no storage at all).
    read(name = 'save.bin') {
      const key = keyOf(name);
      let saved = null;
      try {
        if (key !== null) saved = localStorage.getItem(key);
      } catch (e) {
        return null;
      }
      return saved === null ? null : bytesOf(saved);
    },
  };
}
