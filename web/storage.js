// The city kept in the browser's storage, as the bytes of save.bin in base64.
'use strict';

// owns() says whether this tab still owns the stored city (and stops the
// tab when it does not); notice(message) tells the player; stopped() is
// true once the game has stopped in this tab.
function makeStorage(owns, notice, stopped) {
  const StorageKey = 'verdlow/save.bin';
  let warned = false;

  // Says once that the city cannot be kept; a stopped tab says nothing.
  function failed() {
    if (warned || stopped()) return;
    warned = true;
    notice('This browser cannot keep your city: its storage is full or refused ' +
      '(a private window?). Play on, and use File \u2192 Export city\u2026 to keep a copy.');
  }

  function toBase64(bytes) {
    let s = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(s);
  }

  function fromBase64(text) {
    const s = atob(text);
    const bytes = new Uint8Array(s.length);
    for (let i = 0; i < s.length; ++i) bytes[i] = s.charCodeAt(i);
    return bytes;
  }

  return {
    key: StorageKey,
    failed,
    warned: () => warned,
    // Keeps a city the game saved: true when it is kept. Every save comes
    // here, and a tab that no longer owns the city writes nothing: what it
    // would write is older than what the owner read.
    store(bytes) {
      if (!owns()) return false;
      try {
        localStorage.setItem(StorageKey, toBase64(bytes));
        return true;
      } catch (e) {
        failed();
        return false;
      }
    },
    // The stored city's bytes, or null for none.
    read() {
      try {
        const saved = localStorage.getItem(StorageKey);
        return saved === null ? null : fromBase64(saved);
      } catch (e) {
        return null;  // no storage, or unreadable: start-up makes a new city
      }
    },
  };
}
