// A stand-in for the host's interface object in unit tests (jsdom): records
// every command call and answers through a replaceable function.
import { vi } from 'vitest';
import { IPC_OBJECT_NAME, type ShellIpc } from '../../ui/shell/contract.ts';

export interface CommandCall {
  command: string;
  args: Record<string, unknown>;
  /** The root element's data-edge at the moment of the call. */
  edgeAtCall: string | null;
}

export interface FakeHost {
  readonly ipc: ShellIpc;
  readonly calls: CommandCall[];
  /** Answers every call; resolves with null unless replaced. */
  answer: (command: string, args: Record<string, unknown>) => Promise<unknown>;
  /** Delivers an event payload to every registered callback. */
  deliver(payload: unknown): void;
  /** Commands called so far, by name. */
  named(command: string): Record<string, unknown>[];
}

let nextListener = 100;

export function installFakeHost(): FakeHost {
  const callbacks = new Map<number, (payload: unknown) => void>();
  let nextCallback = 1;
  const host: FakeHost = {
    calls: [],
    answer: async (command) => (command === 'shell|event|listen' ? nextListener++ : null),
    deliver: (payload) => {
      for (const fn of [...callbacks.values()]) fn(payload);
    },
    named: (command) => host.calls.filter((c) => c.command === command).map((c) => c.args),
    ipc: {
      invoke: vi.fn((command: string, args: Record<string, unknown>) => {
        host.calls.push({ command, args, edgeAtCall: document.documentElement.getAttribute('data-edge') });
        return host.answer(command, args);
      }),
      registerCallback: vi.fn((fn: (payload: unknown) => void) => {
        const id = nextCallback++;
        callbacks.set(id, fn);
        return id;
      }),
      unregisterCallback: vi.fn((id: number) => {
        callbacks.delete(id);
      }),
      runCallback: (id: number, payload: unknown) => callbacks.get(id)?.(payload),
      windowLabel: 'main',
    },
  };
  Object.defineProperty(window, IPC_OBJECT_NAME, { value: host.ipc, configurable: true, enumerable: false });
  return host;
}

export function removeFakeHost(): void {
  Reflect.deleteProperty(window, IPC_OBJECT_NAME);
}
