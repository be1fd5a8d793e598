// The page's way to the player: the JSON API with the password the page was opened with, and
// the message that tells the user what went wrong, in German.

export const token = new URLSearchParams(location.search).get("token");

export function $(id) { return document.getElementById(id); }

// The server's error texts in German: the exact text, or a pattern for a text with a number
// in it. Any other text is shown as the server wrote it.
const SERVER_ERRORS = [
  ["already playing", "Die Wiedergabe läuft bereits."],
  ["not playing", "Es läuft gerade keine Wiedergabe."],
  ["the display shows the UDP input", "Die Anzeige zeigt gerade die UDP-Eingabe, dort erscheint keine Nachricht."],
  ["too many notifications are waiting", "Es warten schon zu viele Nachrichten."],
  [/^"text" must be 1 to (\d+) characters on one line$/,
   "Die Nachricht muss 1 bis $1 Zeichen lang sein und auf eine Zeile passen."],
  ["the password is missing or wrong", "Das Passwort fehlt oder ist falsch."],
  [/^the body is larger than (\d+ [KM]iB)$/, "Die Datei ist größer als $1."],
  ["another movie is being converted", "Es wird gerade schon ein Film umgewandelt."],
];

export function inGerman(serverText) {
  for (const [english, german] of SERVER_ERRORS) {
    if (typeof english === "string" ? serverText === english : english.test(serverText))
      return serverText.replace(english, german);
  }
  return serverText;
}

let messageTimer = 0;

// Shows a message over the page for a while; empty text hides it.
export function say(text) {
  $("message").textContent = text || "";
  clearTimeout(messageTimer);
  if (text) messageTimer = setTimeout(() => say(""), 10000);
}

let stateListener = null;

// Told every reply that carries the player's state.
export function onState(listener) { stateListener = listener; }

// One API call: { status, reply } whatever the status, null (and a message) when the player
// cannot be reached.
export async function request(method, path, body) {
  const headers = {};
  if (token) headers.Authorization = "Bearer " + token;
  if (body !== undefined) headers["Content-Type"] = "application/json";
  try {
    const response = await fetch("api/" + path, {
      method, headers, body: body === undefined ? undefined : JSON.stringify(body),
    });
    const reply = await response.json().catch(() => ({}));
    return { status: response.status, reply };
  } catch (error) {
    say("Keine Verbindung zum Player.");
    return null;
  }
}

// The message for a refused call.
export function sayError(status, reply) {
  say(reply.error ? inGerman(reply.error) : "Der Player antwortet mit dem Fehler " + status + ".");
}

// An API call whose refusal is only told: the reply, or null.
export async function api(method, path, body) {
  const answer = await request(method, path, body);
  if (!answer) return null;
  if (answer.status < 200 || answer.status > 299) {
    sayError(answer.status, answer.reply);
    return null;
  }
  say("");
  if (answer.reply.playlist && stateListener) stateListener(answer.reply);
  return answer.reply;
}
