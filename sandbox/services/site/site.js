const query = new URLSearchParams(location.search);

function element(tag, properties, ...children) {
  const made = Object.assign(document.createElement(tag), properties);
  made.append(...children);
  return made;
}

function button(title, onclick, style = "") {
  return element("button", { className: `button ${style}`, onclick }, title);
}

function row(title, note, ...buttons) {
  const texts = element("div", {}, element("h3", {}, title), element("p", { className: "note" }, note));
  return element("div", { className: "row" }, texts, ...buttons);
}

function setStatus(text) {
  document.getElementById("status").textContent = text;
}

// Only the plug-in's full-screen view gives a page the bridge.
function withBridge(start) {
  addEventListener("load", () => (window.nvobject ? start(window.nvobject) : setStatus("请在游戏内打开此页面")));
}
