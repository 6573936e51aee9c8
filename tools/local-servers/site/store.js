// The local store's page script. The studio binds its native functions on the
// store's pages (NativeDownLoad, NativeLoadSource, NativePreLoad, LoginSuccess)
// and calls back into the page: tempercent(p) while a package downloads (-1
// failed, 100 done), receive('id,id,') with the materials present, firstajax(tag,
// login) after the page's NativePreLoad, funifrom(0) to open the login form.

var materials = [];
var present = {};      // theme id -> downloaded and unpacked
var failed = {};       // theme id -> its last download failed
var current = null;    // the material being downloaded
var percent = 0;
var loggedIn = false;
var applied = null;

function inStudio() { return typeof NativeDownLoad === 'function'; }

function startStore() {
  fetch('/advertising/liveBroad/materials.json').then(function (r) { return r.json(); }).then(function (list) {
    materials = list;
    render();
    if (inStudio()) NativePreLoad('store', 1);
    else notice('请在 Qelmora 工作室中打开素材商城，以下载和使用素材。');
  });
}

function notice(text) { document.getElementById('notice').textContent = text; }

function el(tag, cls, text) {
  var e = document.createElement(tag);
  if (cls) e.className = cls;
  if (text !== undefined) e.textContent = text;
  return e;
}

function render() {
  var account = document.getElementById('account');
  account.textContent = '';
  if (loggedIn) {
    account.appendChild(el('span', 'user', '已登录'));
  } else {
    var link = el('a', 'login-link', '登录');
    link.id = 'login-link';
    link.href = '#';
    link.onclick = function () { funifrom(0); return false; };
    account.appendChild(link);
  }
  var grid = document.getElementById('materials');
  grid.textContent = '';
  materials.forEach(function (m) {
    var card = el('div', 'card' + (applied === m.themeId ? ' applied' : ''));
    card.id = 'm' + m.themeId;
    var img = el('img');
    img.src = '/advertising/liveBroad/' + m.thumb;
    card.appendChild(img);
    if (present[m.themeId]) card.appendChild(el('span', 'badge', '已下载'));
    card.appendChild(el('div', 'name', m.name));
    card.appendChild(el('div', 'kind', m.kind === 'clip' ? '动态背景' : '图片背景'));
    var button = el('button', 'action');
    button.id = 'act' + m.themeId;
    if (current && current.themeId === m.themeId) {
      button.textContent = '下载中 ' + percent + '%';
      button.disabled = true;
      var bar = el('div', 'bar');
      var fill = el('div', 'fill');
      fill.style.width = percent + '%';
      bar.appendChild(fill);
      card.appendChild(bar);
    } else if (present[m.themeId]) {
      button.textContent = applied === m.themeId ? '使用中' : '使用';
      button.onclick = function () { apply(m); };
    } else {
      button.textContent = failed[m.themeId] ? '下载失败，重试' : '下载';
      button.onclick = function () { download(m); };
    }
    card.appendChild(button);
    grid.appendChild(card);
  });
}

function download(m) {
  if (!inStudio()) return;
  if (!loggedIn) { funifrom(0); return; }
  if (current) { notice('请等待“' + current.name + '”下载完成。'); return; }
  current = m;
  percent = 0;
  delete failed[m.themeId];
  render();
  var url = location.protocol + '//' + location.host + m.package;
  var file = m.package.substring(m.package.lastIndexOf('/') + 1);
  if (NativeDownLoad(m.classId, m.className, m.themeId, m.name, file, url) !== 0) tempercent(-1);
}

function apply(m) {
  if (!inStudio()) return;
  NativeLoadSource(m.className, m.apply);
  applied = m.themeId;
  render();
}

// --- called by the studio ----------------------------------------------------

function tempercent(p) {
  if (!current) return;
  if (p < 0) {
    failed[current.themeId] = true;
    notice('“' + current.name + '”下载失败。');
    current = null;
  } else if (p >= 100) {
    present[current.themeId] = true;
    notice('“' + current.name + '”已下载，点击“使用”换上它。');
    current = null;
  } else {
    percent = p;
  }
  render();
}

function receive(ids) {
  ids.split(',').forEach(function (id) { if (id) present[id] = true; });
  render();
}

function firstajax(tag, login) {
  loggedIn = login !== 0;
  render();
}

function funifrom(x) {
  document.getElementById('login').className = 'overlay';
  document.getElementById('login-error').textContent = '';
  document.getElementById('user').focus();
}

// --- login ---------------------------------------------------------------------

function closeLogin() { document.getElementById('login').className = 'overlay hidden'; }

function submitLogin(form) {
  var body = 'user=' + encodeURIComponent(form.user.value) + '&password=' + encodeURIComponent(form.password.value);
  fetch('/api/login', {method: 'POST', headers: {'Content-Type': 'application/x-www-form-urlencoded'}, body: body})
    .then(function (r) { return r.json(); })
    .then(function (answer) {
      if (!answer.ok) {
        document.getElementById('login-error').textContent = answer.message;
        return;
      }
      closeLogin();
      loggedIn = true;
      notice('欢迎，' + answer.user + '！');
      render();
      if (typeof LoginSuccess === 'function') LoginSuccess(answer.user, 1, answer.picture);
      if (typeof onLoggedIn === 'function') onLoggedIn(answer);
    })
    .catch(function () { document.getElementById('login-error').textContent = '无法连接商城，请稍后再试'; });
  return false;
}

function logout() {
  if (typeof LoginSuccess === 'function') LoginSuccess('', 0, '');
  loggedIn = false;
}
