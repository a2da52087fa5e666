// The one global the usage file needs, without pulling in Node's type declarations.
declare const console: { log(...values: unknown[]): void };
