import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { throttleToFrames } from "./mainContext";

describe("throttleToFrames", () => {
  let frames: FrameRequestCallback[];
  const nextFrame = () => frames.splice(0).forEach((callback) => callback(0));

  beforeEach(() => {
    vi.useFakeTimers({ toFake: ["setTimeout"] });
    frames = [];
    vi.stubGlobal("requestAnimationFrame", (callback: FrameRequestCallback) => frames.push(callback));
  });
  afterEach(() => {
    vi.useRealTimers();
    vi.unstubAllGlobals();
  });

  it("flushes a lone patch at once", () => {
    const schedule = throttleToFrames();
    const first = vi.fn();
    schedule(first);
    expect(first).toHaveBeenCalledTimes(1);
    nextFrame();
    const later = vi.fn();
    schedule(later);
    expect(later).toHaveBeenCalledTimes(1);
  });

  it("holds what follows within the frame for the next frame, once", () => {
    const schedule = throttleToFrames();
    schedule(vi.fn());
    const held = [vi.fn(), vi.fn(), vi.fn()];
    held.forEach((flush) => schedule(flush));
    expect(held.map((flush) => flush.mock.calls.length)).toEqual([0, 0, 0]);
    nextFrame();
    // Only the latest flush runs: each one tells everything not yet told.
    expect(held.map((flush) => flush.mock.calls.length)).toEqual([0, 0, 1]);
    vi.advanceTimersByTime(100);
    expect(held[2]).toHaveBeenCalledTimes(1);
  });

  it("flushes after the timer where no frame comes, as in a hidden window", () => {
    const schedule = throttleToFrames();
    schedule(vi.fn());
    const held = vi.fn();
    schedule(held);
    vi.advanceTimersByTime(100);
    expect(held).toHaveBeenCalledTimes(1);
    nextFrame();
    expect(held).toHaveBeenCalledTimes(1);
  });
});
