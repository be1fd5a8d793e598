// The web remote's page: the live display and the state come over one WebSocket; buttons and
// switches call the JSON API.
import { buildLeds, drawColumns } from "./leds.js";
import { $, api, onState, say, sayError, token } from "./server.js";

const cells = buildLeds($("display"));
let state = null;
// While the live view is connected its pushed state is the newest; a command's reply may be
// older than a push that overtook it, and the server does not push the same state twice.
let live = false;

// Sends a picture or clip to become a movie; the server answers once it is converted.
async function upload(file, name) {
  // A body over the limit is refused before it is read, which a browser may report as a
  // broken connection only.
  const movies = await api("GET", "movies");
  if (!movies) return false;
  if (file.size > movies.maxUploadBytes) {
    say("Die Datei ist größer als " + Math.floor(movies.maxUploadBytes / 1048576) + " MiB.");
    return false;
  }
  const headers = { "Content-Type": file.type || "application/octet-stream" };
  if (token) headers.Authorization = "Bearer " + token;
  $("upload-send").disabled = true;
  $("upload-status").textContent = "Wird umgewandelt…";
  try {
    const response = await fetch("api/movies?name=" + encodeURIComponent(name),
                                 { method: "POST", headers, body: file });
    const reply = await response.json().catch(() => ({}));
    if (!response.ok) {
      $("upload-status").textContent = "";
      sayError(response.status, reply);
      return false;
    }
    $("upload-status").textContent = "Gespeichert als " + reply.file;
    document.dispatchEvent(new CustomEvent("movies-changed"));
    return true;
  } catch (error) {
    $("upload-status").textContent = "";
    say("Keine Verbindung zum Player.");
    return false;
  } finally {
    $("upload-send").disabled = false;
  }
}

function showState(next) {
  state = next;
  $("output").checked = state.output;
  $("repeat").checked = state.repeat;
  $("shuffle").checked = state.shuffle;
  $("inputmode").value = String(state.inputModeIndex);
  $("play").disabled = state.playing;
  $("stop").disabled = !state.playing;
  $("next").disabled = !state.playing;
  $("next-movie").disabled = !state.playing;
  $("now-playing").textContent = state.notifying ? "Nachricht wird angezeigt"
    : state.current ? "▶ " + state.current.name : (state.playing ? "" : "gestoppt");
  $("playlist-path").textContent = state.playlist.path;
  const list = $("playlist");
  list.replaceChildren(...state.playlist.entries.map((entry) => {
    const item = document.createElement("li");
    const name = document.createElement("span");
    name.className = "name";
    name.textContent = entry.name || entry.filename;
    item.append(name);
    item.title = entry.filename;
    item.classList.toggle("unchecked", !entry.checked);
    const playing = state.current !== null && state.current.index === entry.index;
    item.classList.toggle("playing", playing);
    if (playing) item.setAttribute("aria-current", "true");
    return item;
  }));
}

function connect(delay) {
  const scheme = location.protocol === "https:" ? "wss:" : "ws:";
  const url = new URL("ws/frames", location.href);
  url.protocol = scheme;
  url.search = token ? "?token=" + encodeURIComponent(token) : "";
  const socket = new WebSocket(url);
  socket.binaryType = "arraybuffer";
  socket.onopen = () => { live = true; $("connection").textContent = "verbunden"; $("connection").className = ""; delay = 500; };
  socket.onmessage = (message) => {
    if (typeof message.data === "string") {
      const event = JSON.parse(message.data);
      if (event.event === "state") showState(event);
    } else {
      drawColumns(cells, new Uint8Array(message.data));
    }
  };
  socket.onclose = () => {
    live = false;
    $("connection").textContent = "getrennt";
    $("connection").className = "off";
    setTimeout(() => connect(Math.min(delay * 2, 8000)), delay);
  };
}

function wire() {
  for (const button of document.querySelectorAll("[data-action]")) {
    button.addEventListener("click", () => api("POST", button.dataset.action));
  }
  for (const name of ["output", "repeat", "shuffle"]) {
    $(name).addEventListener("change", (e) => api("PUT", name, { on: e.target.checked }));
  }
  $("inputmode").addEventListener("change", (e) => api("PUT", "inputmode", { mode: Number(e.target.value) }));
  const showSpeed = () => { $("notify-speed-value").value = $("notify-speed").value; };
  $("notify-speed").addEventListener("input", showSpeed);
  // A reload may bring back the slider's last position.
  window.addEventListener("pageshow", showSpeed);
  showSpeed();
  $("message").addEventListener("click", () => say(""));
  $("notify").addEventListener("submit", async (e) => {
    e.preventDefault();
    const text = $("notify-text").value;
    const sent = await api("POST", "notify", {
      text, direction: $("notify-direction").value, speed: Number($("notify-speed").value),
    });
    if (sent) $("notify-text").value = "";
  });
  // The movie is named after the file unless a name is typed.
  $("upload-file").addEventListener("change", (e) => {
    const file = e.target.files[0];
    if (file && !$("upload-name").value) $("upload-name").value = file.name.replace(/\.[^.]*$/, "");
  });
  $("upload").addEventListener("submit", async (e) => {
    e.preventDefault();
    if (await upload($("upload-file").files[0], $("upload-name").value.trim())) {
      $("upload-file").value = "";
      $("upload-name").value = "";
    }
  });
}

onState((reply) => { if (!live) showState(reply); });
wire();
api("GET", "state");
connect(500);
