// The movies folder as a library: each movie with its name, frame count and length and a
// preview that plays its frames at their own times; play now, rename and delete.
import { buildLeds, drawColumns } from "./leds.js";
import { $, api, request, say, sayError } from "./server.js";

// Frames of no time still take a screen refresh, so that a preview never spins.
const SHORTEST_FRAME_MS = 16;
const stillOnly = matchMedia("(prefers-reduced-motion: reduce)");
const previews = new Map(); // preview element -> its animation

function lengthText(ms) {
  const seconds = ms / 1000;
  if (seconds < 60) return seconds.toLocaleString("de-DE", { maximumFractionDigits: 1 }) + " s";
  const whole = Math.round(seconds);
  return Math.floor(whole / 60) + ":" + String(whole % 60).padStart(2, "0") + " min";
}

function baseName(file) { return file.replace(/\.qlm$/i, ""); }

function hexBytes(hex) {
  const bytes = new Uint8Array(hex.length / 2);
  for (let i = 0; i < bytes.length; i++) bytes[i] = parseInt(hex.substr(i * 2, 2), 16);
  return bytes;
}

// Plays the movie's frames in its cells while the preview is in sight.
class Preview {
  constructor(element, file) {
    this.element = element;
    this.file = file;
    this.cells = buildLeds(element);
    this.frames = null;
    this.index = 0;
    this.timer = 0;
  }

  async start() {
    if (!this.frames) {
      const movie = await api("GET", "movies/" + encodeURIComponent(this.file));
      if (!movie) return;
      this.frames = movie.columns.map((hex, i) => ({ bytes: hexBytes(hex), ms: movie.times[i] }));
    }
    if (this.frames.length === 0 || this.timer) return;
    this.show();
  }

  show() {
    const frame = this.frames[this.index];
    drawColumns(this.cells, frame.bytes);
    this.element.dataset.frame = this.index + 1;
    if (stillOnly.matches || this.frames.length === 1) { this.timer = 0; return; }
    this.index = (this.index + 1) % this.frames.length;
    this.timer = setTimeout(() => this.show(), Math.max(frame.ms, SHORTEST_FRAME_MS));
  }

  stop() {
    clearTimeout(this.timer);
    this.timer = 0;
  }
}

const inSight = new IntersectionObserver((entries) => {
  for (const entry of entries) {
    const preview = previews.get(entry.target);
    if (!preview) continue;
    if (entry.isIntersecting) preview.start();
    else preview.stop();
  }
});

function button(text, label, action) {
  const element = document.createElement("button");
  element.type = "button";
  element.textContent = text;
  element.setAttribute("aria-label", label);
  element.addEventListener("click", action);
  return element;
}

function movieItem(movie) {
  const name = baseName(movie.file);
  const item = document.createElement("li");
  item.className = "movie";
  item.dataset.file = movie.file;
  const preview = document.createElement("div");
  preview.className = "leds preview";
  preview.setAttribute("role", "img");
  preview.setAttribute("aria-label", "Vorschau von " + name);
  previews.set(preview, new Preview(preview, movie.file));
  inSight.observe(preview);

  const info = document.createElement("div");
  info.className = "info";
  const title = document.createElement("span");
  title.className = "title";
  title.textContent = name;
  const details = document.createElement("span");
  details.className = "details";
  const facts = [movie.frames + (movie.frames === 1 ? " Bild" : " Bilder"), lengthText(movie.lengthMs)];
  if (movie.name !== name && movie.name !== movie.file) facts.unshift(movie.name);
  details.textContent = facts.join(" · ");
  info.append(title, details);

  const actions = document.createElement("div");
  actions.className = "actions";
  actions.append(
    button("Abspielen", name + " jetzt abspielen", () => play(movie.file, name)),
    button("Umbenennen", name + " umbenennen", () => rename(movie.file, name)),
    button("Löschen", name + " löschen", () => remove(movie.file, name)));
  item.append(preview, info, actions);
  return item;
}

function tell(text) { $("library-status").textContent = text; }

async function refresh() {
  const listing = await api("GET", "movies");
  if (!listing) return;
  for (const [element, preview] of previews) {
    preview.stop();
    inSight.unobserve(element);
  }
  previews.clear();
  const list = $("library");
  list.replaceChildren(...listing.movies.map(movieItem));
  $("library-empty").hidden = listing.movies.length > 0;
}

async function play(file, name) {
  if (await api("POST", "movies/" + encodeURIComponent(file) + "/play"))
    tell("„" + name + "“ wird abgespielt.");
}

// The library's dialog: a question, optionally with a name field; resolves to the name typed
// (or true) when confirmed, to null when cancelled.
function ask(title, text, confirmText, withName) {
  const dialog = $("movie-dialog");
  $("movie-dialog-title").textContent = title;
  $("movie-dialog-text").textContent = text;
  $("movie-dialog-confirm").textContent = confirmText;
  $("movie-dialog-name-field").hidden = withName === undefined;
  $("movie-dialog-name").required = withName !== undefined;
  if (withName !== undefined) $("movie-dialog-name").value = withName;
  dialog.returnValue = "";
  dialog.showModal();
  if (withName !== undefined) $("movie-dialog-name").select();
  return new Promise((resolve) => {
    dialog.addEventListener("close", () => {
      if (dialog.returnValue !== "confirm") resolve(null);
      else resolve(withName === undefined ? true : $("movie-dialog-name").value.trim());
    }, { once: true });
  });
}

async function rename(file, name) {
  const wanted = await ask("Film umbenennen", "Neuer Name für „" + name + "“:", "Umbenennen", name);
  if (!wanted || wanted === name) return;
  const renamed = await api("PATCH", "movies/" + encodeURIComponent(file), { name: wanted });
  if (!renamed) return;
  tell("„" + name + "“ heißt jetzt „" + baseName(renamed.file) + "“.");
  await refresh();
  // The list is new: the focus goes back to the movie's button, under its new name.
  const item = [...$("library").children].find((li) => li.dataset.file === renamed.file);
  if (item) item.querySelectorAll("button")[1].focus();
}

async function remove(file, name) {
  if (!await ask("Film löschen", "„" + name + "“ endgültig löschen?", "Löschen")) return;
  const path = "movies/" + encodeURIComponent(file);
  let answer = await request("DELETE", path);
  if (answer && answer.status === 409 && answer.reply.playlists) {
    const users = answer.reply.playlists.map((playlist) => "„" + playlist + "“").join(", ");
    const where = answer.reply.playlists.length === 1 ? "der Playlist " : "den Playlists ";
    if (!await ask("Film wird verwendet", "„" + name + "“ wird in " + where + users
                   + " gezeigt. Trotzdem löschen?", "Trotzdem löschen")) return;
    answer = await request("DELETE", path + "?force=1");
  }
  if (!answer) return;
  if (answer.status !== 200) { sayError(answer.status, answer.reply); return; }
  say("");
  tell("„" + name + "“ wurde gelöscht.");
  await refresh();
  // Its buttons went with it; the focus stays in the library.
  $("library-title").focus();
}

$("movie-dialog").addEventListener("submit", (e) => {
  // The confirm button submits with method "dialog"; the name must not be empty.
  if (e.submitter && e.submitter.value === "confirm" && !$("movie-dialog-name-field").hidden
      && !$("movie-dialog-name").value.trim()) e.preventDefault();
});
document.addEventListener("movies-changed", refresh);
refresh();
