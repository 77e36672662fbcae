// Child processes of the end-to-end tests. Every process is started in its
// own process group, so that stopping it also stops what it started (the
// WebDriver starts the app, the app starts WebKit's helper processes).
import { spawn, spawnSync } from "node:child_process";
import net from "node:net";

export function startGroup(command, args, options = {}) {
  const child = spawn(command, args, { detached: true, stdio: options.stdio ?? ["ignore", "pipe", "pipe"], env: options.env });
  const output = [];
  for (const stream of [child.stdout, child.stderr]) {
    stream?.on("data", (chunk) => output.push(chunk.toString()));
  }
  const exited = new Promise((resolve) => child.on("exit", (code, signal) => resolve({ code, signal })));
  return {
    child,
    exited,
    output: () => output.join(""),
    async stop() {
      if (child.exitCode !== null || child.signalCode !== null) {
        return exited;
      }
      signalGroup(child.pid, "SIGTERM");
      const timer = setTimeout(() => signalGroup(child.pid, "SIGKILL"), 5000);
      const result = await exited;
      clearTimeout(timer);
      // Helpers left behind in the group go too.
      signalGroup(child.pid, "SIGKILL");
      return result;
    },
  };
}

function signalGroup(pid, signal) {
  try {
    process.kill(-pid, signal);
  } catch (error) {
    if (error.code !== "ESRCH") {
      throw error;
    }
  }
}

export async function freePort() {
  const server = net.createServer();
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address();
  await new Promise((resolve) => server.close(resolve));
  return port;
}

// Polls until `check` gives a value other than undefined, or fails after `limit` ms.
export async function eventually(check, what, limit = 20000) {
  const deadline = Date.now() + limit;
  for (;;) {
    const value = await check();
    if (value !== undefined) {
      return value;
    }
    if (Date.now() > deadline) {
      throw new Error("gave up waiting for " + what);
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

// The command names (as the kernel shortens them) of the processes in a process group.
export function commandsInGroup(pgid) {
  const listing = spawnSync("ps", ["-e", "-o", "pgid=,comm="], { encoding: "utf8" });
  return listing.stdout
    .split("\n")
    .map((line) => line.trim().match(/^(\d+)\s+(.*)$/))
    .filter((match) => match && Number(match[1]) === pgid)
    .map((match) => match[2]);
}

// The web view's helper processes outlive the app for a moment while they
// write what they hold (localStorage among it); stopping the driver's process
// group would stop them too. Waits until none is left in the group.
export function webViewHelpersEnded(pgid) {
  return eventually(
    () => (commandsInGroup(pgid).some((name) => /^WebKit(Network|WebProces)/.test(name)) ? undefined : true),
    "the web view's helper processes to end",
  );
}
